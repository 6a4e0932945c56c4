// Building small result documents for the loader tests.
#pragma once

#include "result/diff_result_item.h"

#include <string>
#include <string_view>

namespace tessel::test {

// One top-level changed item with a chain of depth changed "X" items below
// it: deeper than the parser accepts, so made by hand.
DiffResultItemList DeepItemChain(int depth);

// The body of a result whose changed elements nest depth deep, each with
// the short-name "E", the innermost with a changed value: what a comparison
// of two deeply nested files writes.
std::string DeepChangedBody(int depth);

// The body of a result with count added constant specifications, each with
// an added category, in one package below the changed AUTOSAR, AR-PACKAGES,
// AR-PACKAGE "Pkg" and ELEMENTS: rows past a scroll message's 16 bits.
std::string ManyAddedObjectsBody(int count);

// A RESULT document with the two file headers, an optional configuration and
// the given body at position 4.
std::string ResultDocument(std::string_view body,
                           std::string_view configuration =
                               "<CONFIGURATION><USE-UUID>0</USE-UUID><ELEMENT-FILTER>all</ELEMENT-FILTER></CONFIGURATION>");

// The body of a result with one component whose one required port changed
// its interface: the smallest tree with an object below a package.
extern const char* const kOnePortComponent;

// The body of a result with one component whose two ports, a required and a
// provided one, each changed their interface: merge-result objects with
// siblings at every level below the package.
extern const char* const kTwoPortComponent;

}  // namespace tessel::test
