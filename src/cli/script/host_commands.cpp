/*
 * Script commands that report on or change the control under test. Each checks its arguments first
 * and returns a message when they are wrong, otherwise an empty string; what it has to show goes
 * to context.out. They reach the control through context.target, except for the clipboard, which
 * is read directly.
 */
#include "cli/script/host_commands.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "cli/output/escape.h"
#include "cli/output/tree_print.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/system_colours.h"

namespace tessel::cli {
namespace {

// A colour as the dump names it: the system colour it stands for, else its hex value.
std::string ColourText(COLORREF colour, int systemColour, const char* systemName) {
    // Compared by value with the current system colour, so any equal colour gets the name too.
    // Otherwise the COLORREF is printed as it is stored, blue first: RGB(255, 0, 0) gives
    // 000000FF.
    if (colour == SystemColour(systemColour)) return systemName;
    char text[24];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
    return text;
}

}  // namespace

std::string RunDump(ScriptContext& context, const ScriptLine& line) {
    if (!line.tokens.empty()) return "dump takes no arguments";
    ScriptTarget& target = context.target;
    context.out << DumpTrees(target.SourceTree(), target.ChangeTree(),
                             [&target](const TreeView& tree, HTREEITEM row, bool) {
                                 const std::optional<PaintColours> colours = target.ColoursOf(tree, row);
                                 // Still two words, so that the fields after the colours keep
                                 // their places in the dump line.
                                 if (!colours) return std::string("default default");
                                 return ColourText(colours->text, COLOR_HIGHLIGHTTEXT, "highlighttext") + " " +
                                        ColourText(colours->background, COLOR_HIGHLIGHT, "highlight");
                             });
    return {};
}

std::string RunLayout(ScriptContext& context, const ScriptLine& line) {
    if (!line.tokens.empty()) return "layout takes no arguments";
    ScriptTarget& target = context.target;
    // The pairs hold pointers, so the trees themselves are not copied; source is written before
    // change.
    for (const auto& [side, tree] : {std::pair{"source", &target.SourceTree()}, std::pair{"change", &target.ChangeTree()}}) {
        const WindowRect bounds = tree->Bounds();
        context.out << side << " " << bounds.x << " " << bounds.y << " " << bounds.width << " " << bounds.height << "\n";
    }
    return {};
}

std::string RunResize(ScriptContext& context, const ScriptLine& line) {
    long width = 0;
    long height = 0;
    const std::vector<Token>& tokens = line.tokens;
    // The range is checked while the values are still long, before the casts to int: 0 and 32767
    // pass, -1 and 32768 are refused. The count comes first, as it guards tokens[0] and tokens[1].
    if (tokens.size() != 2 || !ParseNumber(tokens[0], width) || !ParseNumber(tokens[1], height) || width < 0 ||
        height < 0 || width > 32767 || height > 32767)
        return "resize takes a width and a height";
    context.target.Resize(static_cast<int>(width), static_cast<int>(height));
    return {};
}

std::string RunScreenshot(ScriptContext& context, const ScriptLine& line) {
    // A bare word is refused even if it would do as a file name. A picture that cannot be saved is
    // reported in the output below, not as the returned message.
    if (line.tokens.size() != 1 || !line.tokens[0].quoted) return "screenshot takes a quoted file name";
    // Natively nothing is painted, so there is never a picture.
    if (!SaveWindowBitmap(context.target.Window(), InFolder(context.folder, line.tokens[0].text)))
        context.out << "screenshot needs a real, shown window: tessel.exe under Windows or Wine\n";
    return {};
}

std::string RunClipboard(ScriptContext& context, const ScriptLine& line) {
    if (!line.tokens.empty()) return "clipboard takes no arguments";
    const std::optional<std::string> text = ReadClipboardText();
    // Quoting tells a clipboard holding the word none, written "none", from one that gives no
    // text, written bare, and keeps text of several lines on one.
    context.out << (text ? QuotedText(*text) : std::string("none")) << "\n";
    return {};
}

}  // namespace tessel::cli
