/*
 * Makes a list of offset-based edits in a document and works out the line ends and indentation
 * that moved text needs. WriteEdited passes unchanged stretches and replacement texts to a sink in
 * turn, and ApplyEdits collects the same pieces in a string. The layout functions only look at the
 * document; what IndentBefore and IndentStep return is meant to feed Reindent.
 */
#include "merge/text_edits.h"

#include <algorithm>

namespace tessel::merge {

bool WriteEdited(std::string_view document, std::size_t begin, std::size_t end, std::vector<TextEdit> edits,
                 const TextSink& sink) {
    // At one offset, what goes in comes before what replaces the text there.
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) {
        // Two insertions at one offset compare as equal, and the stable sort then keeps them in
        // the order given.
        return a.offset != b.offset ? a.offset < b.offset : (a.length == 0 && b.length != 0);
    });
    std::size_t done = begin;
    for (const TextEdit& edit : edits) {
        // done is the end of the last text consumed. After a replacement of 3 bytes at 4 it is 7:
        // an edit at 5 is skipped, one at 7 is made. An insertion exactly at end is still made.
        if (edit.offset < done || edit.offset + edit.length > end) continue;
        if (!sink(document.substr(done, edit.offset - done)) || !sink(edit.text)) return false;
        done = edit.offset + edit.length;
    }
    return sink(document.substr(done, end - done));
}

std::string ApplyEdits(std::string_view document, std::size_t begin, std::size_t end, std::vector<TextEdit> edits) {
    std::string text;
    WriteEdited(document, begin, end, std::move(edits), [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

std::string_view IndentBefore(std::string_view document, std::size_t offset) {
    std::size_t start = offset;
    while (start > 0 && (document[start - 1] == ' ' || document[start - 1] == '\t')) --start;
    if (start > 0 && document[start - 1] != '\n') return {};
    return document.substr(start, offset - start);
}

std::size_t LineCutStart(std::string_view document, std::size_t offset) {
    const std::size_t start = offset - IndentBefore(document, offset).size();
    // The first line has no line end before it to take along, and text in front of offset on its
    // line must stay.
    if (start == 0 || (start == offset && document[start - 1] != '\n')) return offset;
    // In "<a>\r\n  <b/>" the offset 7 of the second element gives start 5 and a cut from 3, so CR
    // and LF go together and the line end after the element remains.
    const bool crlf = start >= 2 && document[start - 2] == '\r';
    return start - (crlf ? 2 : 1);
}

std::string_view LineEnd(std::string_view document) {
    const std::size_t end = document.find('\n');
    return end != std::string_view::npos && end > 0 && document[end - 1] == '\r' ? "\r\n" : "\n";
}

std::string_view IndentStep(std::string_view document, std::size_t rootOffset, std::size_t childOffset) {
    const std::string_view root = IndentBefore(document, rootOffset);
    const std::string_view child = IndentBefore(document, childOffset);
    if (!child.starts_with(root)) return {};
    return child.substr(root.size());
}

std::string Reindent(std::string_view text, std::string_view from, std::string_view to, std::string_view lineEnd,
                     std::string_view fromStep, std::string_view toStep) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // The first line is left alone, as it continues whatever precedes it at the new place.
        // With from and fromStep two blanks and to and toStep a tab, a line indented by six blanks
        // gets three tabs.
        if (start > 0 && line.starts_with(from)) {
            out.append(to);
            line.remove_prefix(from.size());
            // Every line starts with an empty fromStep, so without the first test this loop would
            // not end.
            while (!fromStep.empty() && line.starts_with(fromStep)) {
                out.append(toStep);
                line.remove_prefix(fromStep.size());
            }
        }
        if (end == std::string_view::npos) {
            out.append(line);
            return out;
        }
        // Drops the CR of a CR LF pair, which would otherwise stand before the appended lineEnd.
        if (line.ends_with('\r')) line.remove_suffix(1);
        out.append(line);
        out.append(lineEnd);
        start = end + 1;
    }
}

// Works on raw text in one pass: the ampersands it writes are not escaped again, but an entity
// already in the input would be.
std::string EscapeText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace tessel::merge
