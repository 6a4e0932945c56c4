// The script host's sinks of the control's events, and its commands for them:
//   advise            connects a new sink: "advise -> 0xXXXXXXXX cookie=N"
//   unadvise N        disconnects the connection with cookie N:
//                     "unadvise -> 0xXXXXXXXX"
//   on EVENT LINE     from then on, every sink runs LINE (a script line)
//                     inside its handler each time it hears EVENT; several
//                     lines for one event run in the order given, and
//                     "on EVENT" alone forgets them
// A sink prints every event it hears as "event <Name> <type> <value>", one
// type and value per argument, with " sink=N" (its cookie) when more than
// one sink is connected. Events fired while a handler's lines run are
// printed but run no lines, so a line cannot fire its own event without end.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/script/script_tokens.h"
#include "platform/automation/com_ptr.h"

namespace tessel::cli {

class ZScriptSink;

class ScriptEvents {
public:
    // Runs one script line; an empty answer, or why it cannot be run.
    using LineRunner = std::function<std::string(std::string_view line)>;

    // The control must outlive this object.
    ScriptEvents(IUnknown& control, std::ostream& out, LineRunner runLine);
    ScriptEvents(const ScriptEvents&) = delete;
    ScriptEvents& operator=(const ScriptEvents&) = delete;
    // Disconnects the sinks still connected.
    ~ScriptEvents();

    // The commands, each with the rest of its line; an empty answer, or why
    // it cannot be run.
    std::string Advise(const std::vector<Token>& tokens);
    std::string Unadvise(const std::vector<Token>& tokens);
    std::string On(std::string_view text);

private:
    void Heard(DWORD cookie, DISPID id, const DISPPARAMS& params);
    HRESULT FindPoint(ComPtr<IConnectionPoint>& point) const;

    IUnknown& control_;
    std::ostream& out_;
    LineRunner runLine_;
    std::map<DWORD, ComPtr<ZScriptSink>> sinks_;
    std::map<std::string, std::vector<std::string>, std::less<>> handlers_;
    bool inHandler_ = false;
};

}  // namespace tessel::cli
