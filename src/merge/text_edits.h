// Changes to a document's text by byte offset, and the layout they need: a
// merged file is its master's bytes with edits at the places where a
// decision takes the modified version.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::merge {

// Replace length bytes at offset with text (length 0: insert).
struct TextEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string text;
};

// Takes a piece of text; false when it could not be written.
using TextSink = std::function<bool(std::string_view)>;

// The document from begin to end with the edits that lie in it made, handed
// to sink piece by piece; at one offset insertions go first, in the order
// given. An edit inside one made before it is left out. False once sink is.
bool WriteEdited(std::string_view document, std::size_t begin, std::size_t end, std::vector<TextEdit> edits,
                 const TextSink& sink);
// The same, as one text.
std::string ApplyEdits(std::string_view document, std::size_t begin, std::size_t end, std::vector<TextEdit> edits);

// The blanks and tabs before offset, when only they stand between it and the
// start of its line; empty otherwise.
std::string_view IndentBefore(std::string_view document, std::size_t offset);

// Where the line of offset begins, with the line end before it, when only
// blanks and tabs stand between them: cutting from there to an element's end
// takes its line with it. offset itself otherwise.
std::size_t LineCutStart(std::string_view document, std::size_t offset);

// The line end a document uses: CR LF when its first line ends so.
std::string_view LineEnd(std::string_view document);

// The step of one level of a document's indent: the indent of the first
// element on a line of its own after the document element's line, less the
// document element's own; empty when there is none.
std::string_view IndentStep(std::string_view document, std::size_t rootOffset, std::size_t childOffset);

// text laid out at a new place: every line end made lineEnd, the lines after
// the first that begin with from begin with to instead, and each fromStep
// after that (the deeper levels) becomes toStep.
std::string Reindent(std::string_view text, std::string_view from, std::string_view to, std::string_view lineEnd,
                     std::string_view fromStep, std::string_view toStep);

// Character data or an attribute value escaped for either place.
std::string EscapeText(std::string_view text);

}  // namespace tessel::merge
