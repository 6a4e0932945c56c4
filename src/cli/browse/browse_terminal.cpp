/*
 * Runs the curses loop that joins a terminal to a BrowseSession. RunBrowseTerminal opens the
 * screen, paints the loading notice, calls the caller's load and then repeats one cycle: draw the
 * session, wait for a key, hand it to Key, Mouse or Resize, and pass on copied text. The session
 * holds the browsing state, so each turn repaints from it in full. Curses keeps its own state in
 * globals such as stdscr, COLS and LINES, so the helpers work only while a CursesScreen is alive.
 */
#include "cli/browse/browse_terminal.h"

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/browse/browse_screen.h"

namespace tessel::cli {
namespace {

// Numbering starts at 1 because curses reserves pair 0 for the terminal's default colours.
enum ColourPair : short { kRedPair = 1, kGreyPair, kHighlightPair, kRedHighlightPair, kGreyHighlightPair };

// The terminal in curses' hands, whatever way the loop ends. newterm, unlike
// initscr, answers a terminal it does not know instead of ending the process.
class CursesScreen {
public:
    CursesScreen() : screen_(newterm(nullptr, stdout, stdin)) {}
    ~CursesScreen() {
        // A failed newterm leaves nothing to undo. Otherwise endwin must restore the terminal
        // modes before delscreen frees the screen they belong to.
        if (screen_ == nullptr) return;
        endwin();
        delscreen(screen_);
    }
    // The destructor frees the screen, so a copy would free it twice.
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;
    bool ok() const { return screen_ != nullptr; }

private:
    SCREEN* screen_;
};

// Must run after the screen exists. The background -1 means the terminal's own and is accepted by
// init_pair only after use_default_colors.
bool StartColours() {
    if (!has_colors() || start_color() == ERR) return false;
    use_default_colors();
    // A grey of its own where the terminal has the bright colours.
    const short grey = COLORS >= 16 ? 8 : COLOR_WHITE;
    init_pair(kRedPair, COLOR_RED, -1);
    init_pair(kGreyPair, grey, -1);
    init_pair(kHighlightPair, COLOR_WHITE, COLOR_BLUE);
    init_pair(kRedHighlightPair, COLOR_RED, COLOR_BLUE);
    init_pair(kGreyHighlightPair, grey, COLOR_BLUE);
    return true;
}

attr_t AttributesOf(const BrowseStyle& style, bool colour) {
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.bar) attributes |= A_REVERSE;
    // Without colour a highlight is shown as reverse video and the ink is dropped. A highlighted
    // bar stays reversed, since setting the same bit twice does not cancel it.
    if (!colour) return style.highlight ? attributes | A_REVERSE : attributes;
    short pair = 0;
    switch (style.ink) {
        case BrowseInk::kDefault: pair = style.highlight ? kHighlightPair : 0; break;
        case BrowseInk::kRed: pair = style.highlight ? kRedHighlightPair : kRedPair; break;
        case BrowseInk::kGrey: pair = style.highlight ? kGreyHighlightPair : kGreyPair; break;
    }
    return attributes | COLOR_PAIR(pair);
}

// Composes the whole screen in curses' buffer. Since erase, unlike clear, does not force a full
// redraw, refresh sends just the cells that differ from what the terminal shows.
void Paint(const BrowseScreen& screen, bool colour) {
    erase();
    for (std::size_t line = 0; line < screen.lines.size(); ++line) {
        move(static_cast<int>(line), 0);
        for (const BrowseSpan& span : screen.lines[line]) {
            attrset(AttributesOf(span.style, colour));
            // The last cell of the screen cannot be written without
            // scrolling: addstr's error there changes nothing.
            addstr(span.text.c_str());
        }
    }
    attrset(A_NORMAL);
    // Placed after the text because addstr moves the cursor too. A negative cursorLine means no
    // cursor is wanted, and it is hidden.
    if (screen.cursorLine >= 0) {
        move(screen.cursorLine, screen.cursorColumn);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

void Draw(BrowseSession& session, bool colour) { Paint(DrawScreen(session, colour), colour); }

// Packs three bytes into 24 bits and reads them back as four 6-bit digits, padding a short last
// group with '='. For "Hi" the value is 0x486900, the digits are 18, 6 and 36, and the result is
// "SGk=". Empty input gives an empty string.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return out;
}

// Terminals that set the clipboard from OSC 52 say so in terminfo ("Ms"),
// or are of the families that all do.
bool TerminalTakesClipboard() {
    char capability[] = "Ms";
    const char* ms = tigetstr(capability);
    // tigetstr answers null for an absent capability and -1 for a name that is not a string
    // capability, so both mean no. It needs the terminfo entry that newterm loads.
    if (ms != nullptr && ms != reinterpret_cast<char*>(-1)) return true;
    const char* term = std::getenv("TERM");
    const std::string_view name = term != nullptr ? term : "";
    return name.starts_with("xterm") || name.starts_with("tmux") || name.starts_with("screen");
}

// Goes straight to stdout, past curses, because the sequence occupies no cells. The flush sends it
// before the loop blocks in getch again.
void SendToTerminalClipboard(const std::string& text) {
    const std::string sequence = "\x1b]52;c;" + Base64(text) + "\a";
    std::fwrite(sequence.data(), 1, sequence.size(), stdout);
    std::fflush(stdout);
}

BrowseGeometry TerminalGeometry() { return BrowseGeometry{COLS, LINES}; }

void Mouse(BrowseSession& session) {
    MEVENT event{};
    // getmouse takes the event off curses' queue. The wheel arrives as presses of buttons 4 (up)
    // and 5 (down), one notch each.
    if (getmouse(&event) != OK) return;
    if ((event.bstate & BUTTON4_PRESSED) != 0) session.Wheel(event.y, event.x, 1);
    else if ((event.bstate & BUTTON5_PRESSED) != 0) session.Wheel(event.y, event.x, -1);
    else if ((event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0) session.Click(event.y, event.x);
}

// False once the session quits.
bool Key(BrowseSession& session, int key) {
    switch (key) {
        case KEY_UP: return session.Press(BrowseKey::kUp);
        case KEY_DOWN: return session.Press(BrowseKey::kDown);
        case KEY_LEFT: return session.Press(BrowseKey::kLeft);
        case KEY_RIGHT: return session.Press(BrowseKey::kRight);
        case KEY_PPAGE: return session.Press(BrowseKey::kPageUp);
        case KEY_NPAGE: return session.Press(BrowseKey::kPageDown);
        case KEY_HOME: return session.Press(BrowseKey::kHome);
        case KEY_END: return session.Press(BrowseKey::kEnd);
        case '\t': return session.Press(BrowseKey::kTab);
        case '\n':
        case '\r':
        case KEY_ENTER: return session.Press(BrowseKey::kEnter);
        case 27: return session.Press(BrowseKey::kEscape);
        case 8:
        case 127:
        case KEY_BACKSPACE: return session.Press(BrowseKey::kBackspace);
        default: break;
    }
    // Curses' own key codes start above 0xFF, so unhandled ones are ignored here. Bytes from 0x80
    // up pass one at a time, so a UTF-8 character takes several Press calls.
    if (key >= 0x20 && key < 0x100 && key != 0x7F) return session.Press(BrowseKey::kCharacter, static_cast<char>(key));
    return true;
}

}  // namespace

int RunBrowseTerminal(BrowseSession& session, bool colour, const std::string& name, const std::function<bool()>& load) {
    // Set before curses starts, since curses takes the character encoding from the locale.
    std::setlocale(LC_ALL, "");
    const CursesScreen screen;
    if (!screen.ok()) {
        std::fputs("tessel browse: the terminal cannot be used (is TERM set?)\n", stderr);
        return 1;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Escape also begins the sequences of arrow and function keys. Curses waits 25 milliseconds
    // for the rest before reporting a lone Escape.
    set_escdelay(25);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    // An interval of zero turns off click detection, so a press is reported at once instead of
    // being held back for its release.
    mouseinterval(0);
    // StartColours comes last so that colour mode is not entered when colours are refused.
    const bool colours = colour && std::getenv("NO_COLOR") == nullptr && StartColours();
    const bool clipboard = TerminalTakesClipboard();
    Paint(DrawLoading(TerminalGeometry(), name), colours);
    // Returning destroys screen, which restores the terminal before the caller prints the failure.
    if (!load()) return 1;
    session.Resize(TerminalGeometry());
    for (;;) {
        Draw(session, colours);
        const int key = getch();
        // The terminal has gone (its input closed).
        if (key == ERR) break;
        if (key == KEY_RESIZE) {
            // Curses has already updated COLS and LINES when it delivers KEY_RESIZE.
            session.Resize(TerminalGeometry());
        } else if (key == KEY_MOUSE) {
            Mouse(session);
        } else if (!Key(session, key)) {
            break;
        }
        // The text is taken even when the terminal has no clipboard support, so it does not linger
        // in the session.
        if (std::optional<std::string> copied = session.TakeCopiedText(); copied && clipboard)
            SendToTerminalClipboard(*copied);
    }
    return 0;
}

}  // namespace tessel::cli
