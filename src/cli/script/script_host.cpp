#include "cli/script/script_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "cli/output/check_format.h"
#include "cli/script/script_input.h"
#include "cli/script/script_methods.h"
#include "cli/script/script_tokens.h"
#include "cli/output/timings_report.h"
#include "cli/output/tree_print.h"
#include "com/guids.h"
#include "platform/automation/bstr.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/system_colours.h"

namespace tessel::cli {
namespace {

// Scripts come as any editor writes text: a UTF-8 byte order mark in front,
// lines ended by LF, CR LF or, as old Mac editors do, CR alone.
void SkipByteOrderMark(std::istream& script) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    for (const char byte : kMark) {
        if (script.peek() != static_cast<unsigned char>(byte)) return;
        script.get();
    }
}

// The next line without its end; false at the end of the script.
bool ReadLine(std::istream& script, std::string& line) {
    line.clear();
    std::istream::int_type c = script.get();
    if (c == std::istream::traits_type::eof()) return false;
    for (; c != std::istream::traits_type::eof(); c = script.get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (script.peek() == '\n') script.get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// Out numbers start here, so that one the method left alone shows as unset.
constexpr VARIANT_BOOL kUnsetBool = 0x5A5A;

bool IsAbsolute(const std::string& path) {
    return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

// The first word of a script line; empty for a blank line or a comment.
std::string_view CommandOf(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') return {};
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    return line.substr(start, end - start);
}

std::string Quoted(BSTR text) { return "\"" + EscapeText(Utf8FromBstr(text)) + "\""; }

// The text of a merge-result object's getter, empty when it answers none.
std::string TextOf(INodeMergeResult& object, HRESULT (STDMETHODCALLTYPE INodeMergeResult::*get)(BSTR*)) {
    Bstr text;
    (object.*get)(text.Put());
    return Quoted(text.Get());
}

const char* StateName(MergeObjectState state) {
    switch (state) {
        case KeepWorkspaceObject: return "KeepWorkspaceObject";
        case OverwriteWorkspaceObject: return "OverwriteWorkspaceObject";
        case MergeWorkspaceObject: return "MergeWorkspaceObject";
        case MergeWorkspaceObjectImport: return "MergeWorkspaceObjectImport";
        case MergeWorksapceObjectLoaded: return "MergeWorksapceObjectLoaded";
    }
    return "?";
}

// The object tree below a call's line, read through the interface alone,
// two spaces per depth.
void PrintMergeResult(std::ostream& out, IDispatch* object) {
    ComPtr<INodeMergeResult> root;
    if (object == nullptr || FAILED(object->QueryInterface(IID_INodeMergeResult, root.PutVoid()))) return;
    std::vector<std::pair<ComPtr<INodeMergeResult>, int>> stack;
    stack.emplace_back(std::move(root), 1);
    while (!stack.empty()) {
        auto [node, depth] = std::move(stack.back());
        stack.pop_back();
        MergeObjectState state{};
        node->GetObjectState(&state);
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "state=" << StateName(state)
            << " name=" << TextOf(*node.Get(), &INodeMergeResult::GetObjectName)
            << " type=" << TextOf(*node.Get(), &INodeMergeResult::GetObjectType)
            << " path=" << TextOf(*node.Get(), &INodeMergeResult::GetObjectPath)
            << " type-info=" << TextOf(*node.Get(), &INodeMergeResult::GetObjectTypeInfo)
            << " parent-info=" << TextOf(*node.Get(), &INodeMergeResult::GetParentTypeInfo) << "\n";
        LONG count = 0;
        node->GetChildCount(&count);
        for (LONG i = count; i-- > 0;) {
            ComPtr<INodeMergeResult> child;
            if (node->GetObjectChildren(i, child.Put()) == S_OK) stack.emplace_back(std::move(child), depth + 1);
        }
    }
}

// The places of one call's arguments, which live until its output is printed.
struct CallArguments {
    std::deque<Bstr> strings;
    std::deque<BSTR> stringSlots;
    std::deque<VARIANT_BOOL> boolSlots;
    std::deque<IDispatch*> objectSlots;
    std::vector<VARIANT> values;  // in declaration order
    std::vector<bool> passedNull;

    ~CallArguments() {
        for (BSTR text : stringSlots) SysFreeString(text);
        for (IDispatch* object : objectSlots)
            if (object != nullptr) object->Release();
    }
};

VARIANT Empty() {
    VARIANT value;
    VariantInit(&value);
    return value;
}

}  // namespace

ScriptHost::ScriptHost(std::string folder, std::ostream& out) : folder_(std::move(folder)), out_(out) {}

bool ScriptHost::Start() { return Start(MakeDirectTarget(DirectSite::Create(kWindowWidth, kWindowHeight))); }

bool ScriptHost::Start(std::unique_ptr<ScriptTarget> target) {
    if (!target) return false;
    target_ = std::move(target);
    events_ = std::make_unique<ScriptEvents>(target_->Control(), out_, [this](std::string_view line) { return RunLine(line); });
    return true;
}

std::string ScriptHost::InFolder(const std::string& fileName) const {
    return IsAbsolute(fileName) || folder_.empty() ? fileName : folder_ + "/" + fileName;
}

std::string ScriptHost::Dump() {
    ScriptTarget& target = *target_;
    return DumpTrees(target.SourceTree(), target.ChangeTree(), [&target](const TreeView& tree, HTREEITEM row, bool) {
        const std::optional<PaintColours> colours = target.ColoursOf(tree, row);
        if (!colours) return std::string("default default");
        char text[24];
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colours->text));
        std::string fg = colours->text == SystemColour(COLOR_HIGHLIGHTTEXT) ? "highlighttext" : text;
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colours->background));
        std::string bg = colours->background == SystemColour(COLOR_HIGHLIGHT) ? "highlight" : text;
        return fg + " " + bg;
    });
}

int ScriptHost::Run(std::istream& script) {
    if (timeLines_) PrintTimingsHeading("line");
    int status = 0;
    std::string line;
    SkipByteOrderMark(script);
    for (int number = 1; status == 0 && ReadLine(script, line); ++number) {
        const auto start = std::chrono::steady_clock::now();
        const std::string error = RunLine(line);
        // A line's output goes out as one, not a write for each piece of it.
        out_.flush();
        const std::string_view name = CommandOf(line);
        if (timeLines_ && !name.empty()) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            PrintTiming(std::to_string(number) + " " + std::string(name), took.count());
        }
        if (!error.empty()) {
            out_ << "error line " << number << ": " << error << "\n";
            status = 2;
        }
    }
    if (timeLines_) PrintPeakMemory();
    return status;
}

std::string ScriptHost::RunLine(std::string_view line) {
    const std::string_view name = CommandOf(line);
    if (name.empty()) return {};
    const std::string_view arguments = line.substr(name.data() + name.size() - line.data());
    bool known = false;
    std::string answer = RunCommand(name, arguments, known);
    if (known) return answer;
    if (FindScriptMethod(name)) return RunCall(name, arguments);
    return "unknown command " + std::string(name);
}

std::string ScriptHost::RunCommand(std::string_view name, std::string_view arguments, bool& known) {
    if (std::string answer = events_->RunCommand(name, arguments, known); known) return answer;
    std::vector<Token> tokens;
    if (std::string error = Tokenize(arguments, tokens); !error.empty()) return error;
    known = true;
    if (name == "dump") {
        if (!tokens.empty()) return "dump takes no arguments";
        out_ << Dump();
        return {};
    }
    if (name == "layout") {
        if (!tokens.empty()) return "layout takes no arguments";
        for (const auto& [side, tree] : {std::pair{"source", &target_->SourceTree()}, std::pair{"change", &target_->ChangeTree()}}) {
            const WindowRect bounds = tree->Bounds();
            out_ << side << " " << bounds.x << " " << bounds.y << " " << bounds.width << " " << bounds.height << "\n";
        }
        return {};
    }
    if (name == "resize") {
        long width = 0;
        long height = 0;
        if (tokens.size() != 2 || !ParseNumber(tokens[0], width) || !ParseNumber(tokens[1], height) || width < 0 ||
            height < 0 || width > 32767 || height > 32767)
            return "resize takes a width and a height";
        target_->Resize(static_cast<int>(width), static_cast<int>(height));
        return {};
    }
    if (name == "screenshot") {
        if (tokens.size() != 1 || !tokens[0].quoted) return "screenshot takes a quoted file name";
        // Natively nothing is painted, so there is never a picture.
        if (!SaveWindowBitmap(target_->Window(), InFolder(tokens[0].text)))
            out_ << "screenshot needs a real, shown window: tessel.exe under Windows or Wine\n";
        return {};
    }
    if (name == "clipboard") {
        if (!tokens.empty()) return "clipboard takes no arguments";
        const std::optional<std::string> text = ReadClipboardText();
        out_ << (text ? "\"" + EscapeText(*text) + "\"" : std::string("none")) << "\n";
        return {};
    }
    if (IsInputCommand(name)) return RunInputCommand(target_->SourceTree(), target_->ChangeTree(), name, tokens, out_);
    known = false;
    return {};
}

std::string ScriptHost::RunCall(std::string_view name, std::string_view text) {
    const ScriptMethod method = *FindScriptMethod(name);
    std::vector<Token> tokens;
    if (std::string error = Tokenize(text, tokens); !error.empty()) return error;

    CallArguments call;
    std::size_t next = 0;
    for (std::size_t i = 0; i < method.parameters.size(); ++i) {
        const ScriptParameter& parameter = method.parameters[i];
        const bool retval = method.retval && i + 1 == method.parameters.size();
        const Token* token = next < tokens.size() ? &tokens[next] : nullptr;
        const bool isNull = token != nullptr && !token->quoted && token->text == "null";
        VARIANT value = Empty();
        call.passedNull.push_back(isNull);
        if (IsOut(parameter.type)) {
            // An [out] argument is written only as null; otherwise the host
            // passes a place of its own.
            if (token != nullptr && !isNull) return std::string("expected null or nothing for ") + parameter.name;
            if (token != nullptr) ++next;
            if (retval && !isNull) {
                call.values.push_back(value);
                continue;
            }
            switch (parameter.type) {
                case ParameterType::kOutString:
                    value.vt = VT_BYREF | VT_BSTR;
                    value.pbstrVal = isNull ? nullptr : &call.stringSlots.emplace_back(nullptr);
                    break;
                case ParameterType::kOutBool:
                    value.vt = VT_BYREF | VT_BOOL;
                    value.pboolVal = isNull ? nullptr : &call.boolSlots.emplace_back(kUnsetBool);
                    break;
                default:
                    value.vt = VT_BYREF | VT_DISPATCH;
                    value.ppdispVal = isNull ? nullptr : &call.objectSlots.emplace_back(nullptr);
                    break;
            }
            call.values.push_back(value);
            continue;
        }
        if (token == nullptr) return std::string("missing ") + parameter.name;
        ++next;
        long number = 0;
        switch (parameter.type) {
            case ParameterType::kLong:
            case ParameterType::kBool: {
                bool named = false;
                for (const auto& [enumerator, enumValue] : parameter.enumerators) {
                    if (!token->quoted && token->text == enumerator) {
                        number = enumValue;
                        named = true;
                    }
                }
                if (!named && !ParseNumber(*token, number)) return std::string("expected a number for ") + parameter.name;
                if (parameter.type == ParameterType::kBool) {
                    if (number < -32768 || number > 32767) return std::string("out of range for ") + parameter.name;
                    value.vt = VT_BOOL;
                    value.boolVal = static_cast<VARIANT_BOOL>(number);
                } else {
                    value.vt = VT_I4;
                    value.lVal = static_cast<LONG>(number);
                }
                break;
            }
            case ParameterType::kString:
            case ParameterType::kStringRef: {
                if (!isNull && !token->quoted) return std::string("expected a string for ") + parameter.name;
                std::string argument = token->text;
                if (std::string_view(parameter.name) == "fileName" && !isNull) argument = InFolder(argument);
                Bstr& made = call.strings.emplace_back();
                if (!isNull) made = Bstr(argument);
                if (parameter.type == ParameterType::kString) {
                    value.vt = VT_BSTR;
                    value.bstrVal = made.Get();
                } else {
                    value.vt = VT_BYREF | VT_BSTR;
                    value.pbstrVal = isNull ? nullptr : &call.stringSlots.emplace_back(made.Detach());
                }
                break;
            }
            default: break;
        }
        call.values.push_back(value);
    }
    if (next < tokens.size()) return "too many arguments";

    // Invoke takes the arguments last first; a retval goes to the result.
    std::vector<VARIANTARG> reversed;
    const std::size_t passed = method.retval && !call.passedNull.back() ? call.values.size() - 1 : call.values.size();
    for (std::size_t i = passed; i-- > 0;) reversed.push_back(call.values[i]);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    WORD flags = DISPATCH_METHOD;
    if (method.kind == CallKind::kPropertyGet) flags = DISPATCH_PROPERTYGET;
    if (method.kind == CallKind::kPropertyPut) {
        flags = DISPATCH_PROPERTYPUT;
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    ComPtr<IDispatch> dispatch;
    target_->Control().QueryInterface(IID_IDispatch, dispatch.PutVoid());
    const std::u16string wideName(method.dispName, method.dispName + std::char_traits<char>::length(method.dispName));
    LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(wideName.c_str()))};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    VARIANT result = Empty();
    EXCEPINFO exception{};
    UINT argError = 0;
    if (SUCCEEDED(hr))
        hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &exception, &argError);
    // A failure with error information reaches a script host as an
    // exception; the method's own code is what the host reads.
    if (hr == DISP_E_EXCEPTION && exception.scode != 0) hr = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);

    char head[16];
    std::snprintf(head, sizeof head, "0x%08X", static_cast<unsigned>(hr));
    out_ << method.name << " -> " << head;
    IDispatch* handedOut = nullptr;
    for (std::size_t i = 0; i < method.parameters.size(); ++i) {
        const ScriptParameter& parameter = method.parameters[i];
        if (!IsOut(parameter.type)) continue;
        out_ << " " << parameter.name << "=";
        if (call.passedNull[i]) {
            out_ << "null";
            continue;
        }
        const bool fromResult = method.retval && i + 1 == method.parameters.size();
        const VARIANT& place = call.values[i];
        switch (parameter.type) {
            case ParameterType::kOutString: {
                const BSTR value = fromResult ? (result.vt == VT_BSTR ? result.bstrVal : nullptr) : *place.pbstrVal;
                out_ << (value != nullptr ? Quoted(value) : "unset");
                break;
            }
            case ParameterType::kOutBool: {
                const VARIANT_BOOL value = fromResult ? (result.vt == VT_BOOL ? result.boolVal : kUnsetBool)
                                                      : *place.pboolVal;
                if (value == kUnsetBool)
                    out_ << "unset";
                else
                    out_ << value;
                break;
            }
            default:
                handedOut = *place.ppdispVal;
                out_ << (handedOut != nullptr ? "object" : "unset");
                break;
        }
    }
    out_ << "\n";
    PrintMergeResult(out_, handedOut);
    VariantClear(&result);
    return {};
}

}  // namespace tessel::cli
