// The script host's input commands: the mouse, keys, scroll bars and wheel
// of one tree, delivered to its window as the system would.
//
//   click TREE ROW, dblclick TREE ROW, rclick TREE ROW|empty  a button pressed
//       and released over the middle of the row's text (empty: below the
//       last row)
//   button TREE ROW      a left click on the row's expand button
//   key TREE KEY         pressed and released: DOWN, UP, LEFT, RIGHT, PRIOR,
//                        NEXT, HOME, END, or a virtual-key code as 0xNN
//   vscroll TREE POS, hscroll TREE POS  the thumb dragged to POS, then the
//                        end of the scroll
//   wheel TREE DELTA     one turn of the wheel (120 a notch, up positive)
//   contextmenu TREE     a context-menu request from the keyboard
//
// and what they did: scroll (both trees' bar positions), caret (both trees'
// caret rows) and row TREE ROW (the row's state and text).
//
// TREE is source or change; ROW the index among the rows shown, in display
// order, from 0.
#pragma once

#include "cli/script/script_command.h"

namespace tessel::cli {

// click, dblclick, rclick and button.
std::string RunClick(ScriptContext& context, const ScriptLine& line);
std::string RunKey(ScriptContext& context, const ScriptLine& line);
// vscroll and hscroll.
std::string RunScrollBar(ScriptContext& context, const ScriptLine& line);
std::string RunWheel(ScriptContext& context, const ScriptLine& line);
std::string RunContextMenu(ScriptContext& context, const ScriptLine& line);
// scroll, caret and row.
std::string RunShowScroll(ScriptContext& context, const ScriptLine& line);
std::string RunShowCaret(ScriptContext& context, const ScriptLine& line);
std::string RunShowRow(ScriptContext& context, const ScriptLine& line);

}  // namespace tessel::cli
