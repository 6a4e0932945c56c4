// Every automation member of the control and of its merge-result objects
// through IDispatch::Invoke with arguments a careless or hostile client
// passes: too few and too many, wrong types, VT_EMPTY and VT_NULL, references
// to values and to nothing, and no places for the result at all. Each call
// answers an HRESULT and leaves the caller's places as they were unless the
// member ran; the sanitizers see to the rest.
#include <gtest/gtest.h>

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/clipboard_turn.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

// The parameters of a member in declaration order, one letter each: i an
// [in] LONG or enumeration, b an [in] VARIANT_BOOL, s an [in] BSTR, p an [in]
// BSTR*, and the [out] ones S a BSTR*, B a VARIANT_BOOL*, L a LONG*, D an
// interface pointer.
struct Signature {
    const char* name;
    DispatchKind kind;
    std::string_view params;
};

using Kind = DispatchKind;

constexpr Signature kControlSignatures[] = {
    {"OpenSession", Kind::kMethod, "i"},
    {"CloseSession", Kind::kMethod, ""},
    {"Lock", Kind::kPropertyGet, "B"},
    {"Lock", Kind::kPropertyPut, "b"},
    {"DisplayDifferences", Kind::kMethod, "s"},
    {"GetSelectedNodeInfo", Kind::kMethod, "SS"},
    {"GetFileInfo", Kind::kMethod, "SS"},
    {"GetDiffResultContent", Kind::kMethod, "S"},
    {"KeepWorkspaceAll", Kind::kMethod, ""},
    {"KeepWorkspaceObject", Kind::kMethod, "p"},
    {"OverwriteWorkspaceAll", Kind::kMethod, ""},
    {"OverwriteWorkspaceObject", Kind::kMethod, "p"},
    {"GetMergeResult", Kind::kMethod, "D"},
    {"GetSelectedNodeTypeInfo", Kind::kMethod, "S"},
    {"GetFilterInfo", Kind::kMethod, "SS"},
    {"SetShowChanges", Kind::kMethod, "b"},
    {"SetShowAdded", Kind::kMethod, "b"},
    {"SetShowRemoved", Kind::kMethod, "b"},
    {"SetShowEqual", Kind::kMethod, "b"},
    {"GetShowChanges", Kind::kMethod, "B"},
    {"GetShowAdded", Kind::kMethod, "B"},
    {"GetShowRemoved", Kind::kMethod, "B"},
    {"GetShowEqual", Kind::kMethod, "B"},
    {"UpdateView", Kind::kMethod, ""},
    {"Clear", Kind::kMethod, ""},
    {"GetIsSelectedChange", Kind::kMethod, "B"},
    {"GetIsSelectedFirstLevelObject", Kind::kMethod, "B"},
    {"GetSelectedText", Kind::kMethod, "bbbbS"},
    {"CopySelectedTextToClipboard", Kind::kMethod, "bbb"},
    {"HasSelectedItem", Kind::kMethod, "B"},
    {"SetShowParentPathChanges", Kind::kMethod, "b"},
    {"GetShowParentPathChanges", Kind::kMethod, "B"},
    {"AddNaming", Kind::kMethod, "ss"},
    {"AddInlining", Kind::kMethod, "s"},
    {"AddInverseInlining", Kind::kMethod, "s"},
    {"AddIgnoring", Kind::kMethod, "s"},
    {"AddHiding", Kind::kMethod, "s"},
    {"AddGrouping", Kind::kMethod, "ss"},
    {"ClearNaming", Kind::kMethod, ""},
    {"ClearInlining", Kind::kMethod, ""},
    {"ClearInverseInlining", Kind::kMethod, ""},
    {"ClearIgnoring", Kind::kMethod, ""},
    {"ClearHiding", Kind::kMethod, ""},
    {"ClearGrouping", Kind::kMethod, ""},
    {"SerializeResultItems", Kind::kMethod, ""},
    {"GetFilterInfo2", Kind::kMethod, "SSS"},
    {"GetCommonDocumentFolder", Kind::kMethod, "S"},
    {"SetViewMode", Kind::kMethod, "i"},
};

constexpr Signature kMergeResultSignatures[] = {
    {"GetObjectName", Kind::kMethod, "S"},     {"GetObjectPath", Kind::kMethod, "S"},
    {"GetObjectState", Kind::kMethod, "L"},    {"GetObjectChildren", Kind::kMethod, "iD"},
    {"GetChildCount", Kind::kMethod, "L"},     {"GetObjectTypeInfo", Kind::kMethod, "S"},
    {"GetObjectType", Kind::kMethod, "S"},     {"GetParentMergeResult", Kind::kMethod, "D"},
    {"GetParentTypeInfo", Kind::kMethod, "S"},
};

bool IsOut(char param) { return param == 'S' || param == 'B' || param == 'L' || param == 'D'; }

// The VARIANT type a parameter crosses as.
VARTYPE TypeOf(char param) {
    switch (param) {
        case 'i':
        case 'L': return VT_I4;
        case 'b':
        case 'B': return VT_BOOL;
        case 'D': return VT_DISPATCH;
        default: return VT_BSTR;
    }
}

std::string ComponentFile() {
    static const std::string path =
        test::WriteScratchFile("invoke-abuse-component.xml", test::ResultDocument(test::kOnePortComponent));
    return path;
}

// The arguments of one call in declaration order, with the places references
// point at. Every place is a VARIANT of the referenced type, so that clearing
// it releases whatever a member wrote there.
class Arguments {
public:
    Arguments() = default;
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments() {
        for (VARIANT& value : values_) VariantClear(&value);
        for (VARIANT& place : places_) VariantClear(&place);
    }

    void Add(VARIANT value) { values_.push_back(value); }

    // A new place holding value, which it takes over.
    VARIANT& Place(VARIANT value) { return places_.emplace_back(value); }
    // A reference to place: VT_BYREF|VT_VARIANT when asVariant, else a
    // VT_BYREF of the place's type.
    static VARIANT Reference(VARIANT& place, bool asVariant) {
        VARIANT reference = Typed(asVariant ? VT_BYREF | VT_VARIANT : VT_BYREF | place.vt);
        // Every member of the union starts where the union does.
        reference.byref = asVariant ? static_cast<void*>(&place) : static_cast<void*>(&place.lVal);
        return reference;
    }

    static VARIANT Typed(VARTYPE type) {
        VARIANT value;
        VariantInit(&value);
        value.vt = type;
        return value;
    }
    static VARIANT Long(LONG number) {
        VARIANT value = Typed(VT_I4);
        value.lVal = number;
        return value;
    }
    static VARIANT Text(const std::string& text) {
        VARIANT value = Typed(VT_BSTR);
        value.bstrVal = Bstr(text).Detach();
        return value;
    }
    static VARIANT NullReference(VARTYPE type) {
        VARIANT reference = Typed(VT_BYREF | type);
        reference.byref = nullptr;
        return reference;
    }

    UINT count() const { return static_cast<UINT>(values_.size()); }
    // In Invoke's order: the last parameter first.
    std::vector<VARIANT> Reversed() const { return {values_.rbegin(), values_.rend()}; }
    const std::deque<VARIANT>& places() const { return places_; }

private:
    std::vector<VARIANT> values_;
    std::deque<VARIANT> places_;
};

// A good value of param's own type.
VARIANT GoodValue(char param) {
    VARIANT value = Arguments::Typed(TypeOf(param));
    if (param == 'i') value.lVal = 1;
    if (param == 'b') value.boolVal = VARIANT_TRUE;
    if (param == 's' || param == 'p') value = Arguments::Text(ComponentFile());
    return value;
}

// One good argument for param: the value, or for an [out] one a
// VT_BYREF|VT_VARIANT to an empty place.
VARIANT GoodArgument(Arguments& arguments, char param) {
    if (!IsOut(param)) return GoodValue(param);
    return Arguments::Reference(arguments.Place(Arguments::Typed(VT_EMPTY)), true);
}

struct Target {
    std::string name;
    IDispatch* object;
    std::span<const DispatchMember> members;
    std::span<const Signature> signatures;
};

struct Outcome {
    HRESULT hr;
    UINT argError;
};

// The member's flags for Invoke, as a client that knows its kind sends them.
WORD FlagsOf(DispatchKind kind) { return static_cast<WORD>(kind); }

bool Untouched(const VARIANT& place) { return place.vt == VT_EMPTY; }

class InvokeAbuseTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bare_ && loaded_);
        ASSERT_TRUE(loaded_->OpenWindow(HostWindow::Create()));
        Restore();
        ASSERT_TRUE(loaded_->view().resultLoaded());
        ASSERT_EQ(loaded_->GetMergeResult(mergeResult_.Put()), S_OK);
        ASSERT_TRUE(mergeResult_);
    }

    // The loaded control in a development session with the port selected,
    // again after a member took any of it away.
    void Restore() {
        if (!loaded_->view().developmentSession) {
            ASSERT_EQ(loaded_->OpenSession(sdDiffQEL), S_OK);
        }
        if (!loaded_->view().resultLoaded()) {
            const Bstr file(ComponentFile());
            ASSERT_EQ(loaded_->DisplayDifferences(file.Get()), S_OK);
        }
        if (loaded_->view().selection().selectedNode() == nullptr)
            test::FindNode(*loaded_->view().rootNode(), "Rp").Select();
    }

    std::vector<Target> Targets() {
        return {
            {"bare control", bare_.Get(), ZTesselWnd::DispatchMembers(), kControlSignatures},
            {"loaded control", loaded_.Get(), ZTesselWnd::DispatchMembers(), kControlSignatures},
            {"merge result", mergeResult_.Get(), ZNodeMergeResult::DispatchMembers(), kMergeResultSignatures},
        };
    }

    static const DispatchMember& MemberOf(const Target& target, const Signature& signature) {
        for (const DispatchMember& member : target.members) {
            if (std::string_view(member.name) == signature.name && member.kind == signature.kind) return member;
        }
        ADD_FAILURE() << "no member " << signature.name;
        return target.members.front();
    }

    // Invokes the member with the arguments; a put passes the last one as
    // the named DISPID_PROPERTYPUT.
    static Outcome Invoke(const Target& target, const DispatchMember& member, const Arguments& arguments,
                          VARIANT* result) {
        std::vector<VARIANT> reversed = arguments.Reversed();
        DISPID named = DISPID_PROPERTYPUT;
        const bool put = member.kind == DispatchKind::kPropertyPut && arguments.count() != 0;
        DISPPARAMS params{reversed.data(), put ? &named : nullptr, arguments.count(), put ? 1u : 0u};
        EXCEPINFO exception{};
        UINT argError = 99;
        const HRESULT hr = target.object->Invoke(member.id, IID_NULL, 0, FlagsOf(member.kind), &params, result,
                                                 &exception, &argError);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        return {hr, argError};
    }

    // Whether hr is what a member itself answered rather than Invoke's
    // refusal of the arguments: the refusals are the DISP_E_ failures,
    // 0x8002xxxx, while a member's failure with error information comes as
    // DISP_E_EXCEPTION.
    static bool FromTheMember(HRESULT hr) {
        return hr == DISP_E_EXCEPTION || (static_cast<ULONG>(hr) >> 16) != 0x8002;
    }

    void AfterMember(const Target& target) {
        if (target.object == loaded_.Get()) Restore();
    }

    test::ClipboardTurn clipboard_;
    ComPtr<ZTesselWnd> bare_ = ZTesselWnd::Create();
    ComPtr<ZTesselWnd> loaded_ = ZTesselWnd::Create();
    ComPtr<INodeMergeResult> mergeResult_;
};

// A member added to a table without a signature here would go untested.
TEST_F(InvokeAbuseTest, EveryMemberHasASignature) {
    for (const Target& target : Targets()) {
        SCOPED_TRACE(target.name);
        EXPECT_EQ(target.members.size(), target.signatures.size());
        for (const Signature& signature : target.signatures) {
            SCOPED_TRACE(signature.name);
            EXPECT_STREQ(MemberOf(target, signature).name, signature.name);
        }
    }
}

// The kinds of places a call writes to, each as it was before the call.
std::vector<VARTYPE> TypesOf(const Arguments& arguments) {
    std::vector<VARTYPE> types;
    for (const VARIANT& place : arguments.places()) types.push_back(place.vt);
    return types;
}

TEST_F(InvokeAbuseTest, CountsOtherThanTheParametersAreRefused) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            const DispatchMember& member = MemberOf(target, signature);
            const UINT parameters = static_cast<UINT>(signature.params.size());
            const bool lastIsOut = parameters != 0 && IsOut(signature.params.back());
            for (UINT count = 0; count <= parameters + 2; ++count) {
                if (count == parameters || (lastIsOut && count + 1 == parameters)) continue;
                SCOPED_TRACE(target.name + " " + signature.name + " with " + std::to_string(count));
                Arguments arguments;
                for (UINT i = 0; i < count; ++i)
                    arguments.Add(i < parameters ? GoodArgument(arguments, signature.params[i]) : Arguments::Long(7));
                VARIANT result;
                VariantInit(&result);
                const HRESULT expected = member.kind == DispatchKind::kPropertyPut && count == 0
                                             ? HRESULT{DISP_E_PARAMNOTFOUND}
                                             : HRESULT{DISP_E_BADPARAMCOUNT};
                EXPECT_EQ(Invoke(target, member, arguments, &result).hr, expected);
                EXPECT_TRUE(Untouched(result));
                for (const VARIANT& place : arguments.places()) EXPECT_TRUE(Untouched(place));
                VariantClear(&result);
            }
        }
    }
}

// A wrong value for one parameter, the others good: what Invoke answers.
struct WrongArgument {
    const char* what;
    const char* params;  // the letters it is wrong for
    HRESULT expected;    // S_OK: any failure
    VARIANT (*make)(Arguments&);
};

const WrongArgument kWrongArguments[] = {
    {"a text that is no number", "ib", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::Text("no number"); }},
    {"VT_NULL", "ibsp", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::Typed(VT_NULL); }},
    {"a left-out argument", "ibsp", DISP_E_PARAMNOTOPTIONAL,
     [](Arguments&) {
         VARIANT missing = Arguments::Typed(VT_ERROR);
         missing.scode = DISP_E_PARAMNOTFOUND;
         return missing;
     }},
    {"another error value", "ibsp", S_OK,
     [](Arguments&) {
         VARIANT error = Arguments::Typed(VT_ERROR);
         error.scode = E_FAIL;
         return error;
     }},
    {"a null object", "ibsp", S_OK, [](Arguments&) { return Arguments::Typed(VT_UNKNOWN); }},
    {"a reference to no number", "ib", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::NullReference(VT_I4); }},
    {"a reference to no text", "s", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::NullReference(VT_BSTR); }},
    {"a reference to no variant", "ibsp", DISP_E_TYPEMISMATCH,
     [](Arguments&) { return Arguments::NullReference(VT_VARIANT); }},
    {"a reference to a reference", "ibsp", S_OK,
     [](Arguments& a) {
         VARIANT& inner = a.Place(GoodValue('i'));
         return Arguments::Reference(a.Place(Arguments::Reference(inner, true)), true);
     }},
    {"a value for an out-parameter", "SBLD", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::Long(1); }},
    {"VT_EMPTY for an out-parameter", "SBLD", DISP_E_TYPEMISMATCH,
     [](Arguments&) { return Arguments::Typed(VT_EMPTY); }},
    {"VT_NULL for an out-parameter", "SBLD", DISP_E_TYPEMISMATCH, [](Arguments&) { return Arguments::Typed(VT_NULL); }},
    {"a reference of another type", "SBLD", DISP_E_TYPEMISMATCH,
     [](Arguments& a) { return Arguments::Reference(a.Place(Arguments::Typed(VT_R8)), false); }},
};

TEST_F(InvokeAbuseTest, ArgumentsOfAWrongTypeAreRefusedAtTheirIndex) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            const DispatchMember& member = MemberOf(target, signature);
            const UINT parameters = static_cast<UINT>(signature.params.size());
            for (UINT wrong = 0; wrong < parameters; ++wrong) {
                for (const WrongArgument& c : kWrongArguments) {
                    if (std::string_view(c.params).find(signature.params[wrong]) == std::string_view::npos) continue;
                    SCOPED_TRACE(target.name + " " + signature.name + " argument " + std::to_string(wrong) + ": " +
                                 c.what);
                    Arguments arguments;
                    for (UINT i = 0; i < parameters; ++i)
                        arguments.Add(i == wrong ? c.make(arguments) : GoodArgument(arguments, signature.params[i]));
                    const std::vector<VARTYPE> before = TypesOf(arguments);
                    VARIANT result;
                    VariantInit(&result);
                    const Outcome outcome = Invoke(target, member, arguments, &result);
                    if (c.expected != S_OK) {
                        EXPECT_EQ(outcome.hr, c.expected);
                    } else {
                        EXPECT_TRUE(FAILED(outcome.hr)) << std::hex << outcome.hr;
                    }
                    EXPECT_EQ(outcome.argError, parameters - 1 - wrong);
                    EXPECT_TRUE(Untouched(result));
                    EXPECT_EQ(TypesOf(arguments), before);
                    VariantClear(&result);
                }
            }
        }
    }
}

// How a call passes every argument.
enum class Passing {
    kValues,            // [in] by value, [out] as VT_BYREF|VT_VARIANT
    kReferences,        // each by a VT_BYREF of its own type
    kVariantReferences, // [in] by a VT_BYREF|VT_VARIANT to the value
    kRetval,            // by value, a last [out] one left for the result
    kEmpty,             // [in] as VT_EMPTY, which coerces to 0, false, ""
};

// The arguments of signature passed as passing; the places of its [out]
// parameters in outs.
void AddPassed(Arguments& arguments, std::string_view params, Passing passing, std::vector<VARIANT*>& outs) {
    const std::size_t count =
        passing == Passing::kRetval && !params.empty() && IsOut(params.back()) ? params.size() - 1 : params.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char param = params[i];
        if (IsOut(param)) {
            const bool own = passing == Passing::kReferences;
            VARIANT& place = arguments.Place(Arguments::Typed(own ? TypeOf(param) : VARTYPE{VT_EMPTY}));
            outs.push_back(&place);
            arguments.Add(Arguments::Reference(place, !own));
        } else if (passing == Passing::kReferences || passing == Passing::kVariantReferences) {
            VARIANT& place = arguments.Place(GoodValue(param));
            arguments.Add(Arguments::Reference(place, passing == Passing::kVariantReferences));
        } else {
            arguments.Add(passing == Passing::kEmpty ? Arguments::Typed(VT_EMPTY) : GoodValue(param));
        }
    }
}

// What one call through Invoke gave: its HRESULT and the type of each value
// it handed out, VT_EMPTY where it gave none.
struct Answer {
    HRESULT hr;
    std::vector<VARTYPE> outs;
    bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& answer, std::ostream* os) {
    *os << std::hex << "0x" << answer.hr << std::dec << " outs";
    for (VARTYPE type : answer.outs) *os << " " << type;
}

class PassingTest : public InvokeAbuseTest {
protected:
    Answer Call(const Target& target, const Signature& signature, Passing passing) {
        Arguments arguments;
        std::vector<VARIANT*> outs;
        AddPassed(arguments, signature.params, passing, outs);
        VARIANT result;
        VariantInit(&result);
        Answer answer{Invoke(target, MemberOf(target, signature), arguments, &result).hr, {}};
        for (const VARIANT* place : outs) answer.outs.push_back(place->vt);
        if (passing == Passing::kRetval && arguments.count() < signature.params.size())
            answer.outs.push_back(result.vt);
        else
            EXPECT_TRUE(Untouched(result));
        VariantClear(&result);
        AfterMember(target);
        return answer;
    }
};

// By value or by reference, as [out, retval] or not: the same member runs
// and hands out the same values.
TEST_F(PassingTest, EveryWayOfPassingGoodArgumentsAnswersAlike) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            SCOPED_TRACE(target.name + " " + signature.name);
            const Answer byValue = Call(target, signature, Passing::kValues);
            EXPECT_TRUE(FromTheMember(byValue.hr)) << std::hex << byValue.hr;
            // Each value came, of its type (a null interface pointer too).
            std::size_t out = 0;
            for (const char param : signature.params) {
                if (!IsOut(param)) continue;
                if (byValue.hr == S_OK) {
                    EXPECT_EQ(byValue.outs[out], TypeOf(param));
                }
                ++out;
            }
            EXPECT_EQ(Call(target, signature, Passing::kVariantReferences), byValue);
            EXPECT_EQ(Call(target, signature, Passing::kRetval), byValue);
            const Answer byReference = Call(target, signature, Passing::kReferences);
            EXPECT_EQ(byReference.hr, byValue.hr);
        }
    }
}

// VT_EMPTY arguments coerce and reach the member, which answers for itself.
TEST_F(PassingTest, EmptyArgumentsReachTheMember) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            if (signature.params.find_first_of("ibsp") == std::string_view::npos) continue;
            SCOPED_TRACE(target.name + " " + signature.name);
            const Answer answer = Call(target, signature, Passing::kEmpty);
            EXPECT_TRUE(FromTheMember(answer.hr)) << std::hex << answer.hr;
            for (VARTYPE type : answer.outs) EXPECT_TRUE(answer.hr == S_OK || type == VT_EMPTY);
        }
    }
}

// A reference that points nowhere reaches the member as a null pointer,
// which it refuses or, for the flag getters, ignores.
TEST_F(InvokeAbuseTest, NullReferencesReachTheMemberAsNullPointers) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            const DispatchMember& member = MemberOf(target, signature);
            for (std::size_t nulled = 0; nulled < signature.params.size(); ++nulled) {
                const char param = signature.params[nulled];
                if (!IsOut(param) && param != 'p') continue;
                SCOPED_TRACE(target.name + " " + signature.name + " argument " + std::to_string(nulled));
                Arguments arguments;
                for (std::size_t i = 0; i < signature.params.size(); ++i)
                    arguments.Add(i == nulled ? Arguments::NullReference(TypeOf(param))
                                              : GoodArgument(arguments, signature.params[i]));
                VARIANT result;
                VariantInit(&result);
                const HRESULT hr = Invoke(target, member, arguments, &result).hr;
                EXPECT_TRUE(hr == S_OK || hr == S_FALSE || hr == E_POINTER || hr == E_INVALIDARG)
                    << std::hex << hr;
                EXPECT_TRUE(Untouched(result));
                VariantClear(&result);
                AfterMember(target);
            }
        }
    }
}

// Without places for the result, the exception or the argument's index,
// and without parameters at all.
TEST_F(InvokeAbuseTest, MissingPlacesOfTheCall) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            const DispatchMember& member = MemberOf(target, signature);
            SCOPED_TRACE(target.name + " " + signature.name);
            const WORD flags = FlagsOf(member.kind);
            EXPECT_EQ(target.object->Invoke(member.id, IID_NULL, 0, flags, nullptr, nullptr, nullptr, nullptr),
                      E_INVALIDARG);
            if (!signature.params.empty()) {
                DISPID named = DISPID_PROPERTYPUT;
                const bool put = member.kind == DispatchKind::kPropertyPut;
                DISPPARAMS noArguments{nullptr, put ? &named : nullptr, 1, put ? 1u : 0u};
                EXPECT_EQ(target.object->Invoke(member.id, IID_NULL, 0, flags, &noArguments, nullptr, nullptr,
                                                nullptr),
                          E_INVALIDARG);
            }
            Arguments arguments;
            std::vector<VARIANT*> outs;
            AddPassed(arguments, signature.params, Passing::kRetval, outs);
            std::vector<VARIANT> reversed = arguments.Reversed();
            DISPID named = DISPID_PROPERTYPUT;
            const bool put = member.kind == DispatchKind::kPropertyPut;
            DISPPARAMS params{reversed.data(), put ? &named : nullptr, arguments.count(), put ? 1u : 0u};
            const HRESULT hr =
                target.object->Invoke(member.id, IID_NULL, 0, flags, &params, nullptr, nullptr, nullptr);
            EXPECT_TRUE(FromTheMember(hr)) << std::hex << hr;
            AfterMember(target);
        }
    }
}

// Whether the target has a member of kind under id.
bool HasKind(const Target& target, DISPID id, DispatchKind kind) {
    for (const DispatchMember& member : target.members) {
        if (member.id == id && member.kind == kind) return true;
    }
    return false;
}

// The member asked for in a way that finds no member, or with named
// arguments it has no names for, or for an interface other than its own.
TEST_F(InvokeAbuseTest, WrongFlagsNamesAndInterfacesAreRefused) {
    for (const Target& target : Targets()) {
        for (const Signature& signature : target.signatures) {
            const DispatchMember& member = MemberOf(target, signature);
            SCOPED_TRACE(target.name + " " + signature.name);
            Arguments arguments;
            for (const char param : signature.params) arguments.Add(GoodArgument(arguments, param));
            std::vector<VARIANT> reversed = arguments.Reversed();
            const auto call = [&](REFIID iid, WORD flags, std::vector<DISPID> named) {
                DISPPARAMS params{reversed.data(), named.empty() ? nullptr : named.data(), arguments.count(),
                                  static_cast<UINT>(named.size())};
                VARIANT result;
                VariantInit(&result);
                const HRESULT hr = target.object->Invoke(member.id, iid, 0, flags, &params, &result, nullptr, nullptr);
                EXPECT_TRUE(Untouched(result));
                VariantClear(&result);
                return hr;
            };
            const bool put = member.kind == DispatchKind::kPropertyPut;
            const std::vector<DISPID> named = put ? std::vector<DISPID>{DISPID_PROPERTYPUT} : std::vector<DISPID>{};
            EXPECT_EQ(call(IID_IDispatch, FlagsOf(member.kind), named), DISP_E_UNKNOWNINTERFACE);
            EXPECT_EQ(call(IID_NULL, 0, named), DISP_E_MEMBERNOTFOUND);
            EXPECT_EQ(call(IID_NULL, DISPATCH_PROPERTYPUTREF, named), DISP_E_MEMBERNOTFOUND);
            for (const DispatchKind other : {Kind::kMethod, Kind::kPropertyGet, Kind::kPropertyPut}) {
                if (HasKind(target, member.id, other)) continue;
                EXPECT_EQ(call(IID_NULL, FlagsOf(other), named), DISP_E_MEMBERNOTFOUND);
            }
            if (arguments.count() == 0) continue;
            if (put) {
                EXPECT_EQ(call(IID_NULL, FlagsOf(member.kind), {DISPID{1}}), DISP_E_PARAMNOTFOUND);
            } else {
                EXPECT_EQ(call(IID_NULL, FlagsOf(member.kind), {DISPID{0}}), DISP_E_NONAMEDARGS);
            }
            for (const VARIANT& place : arguments.places()) EXPECT_TRUE(Untouched(place));
        }
    }
}

// Names the tables have not, and the places of GetIDsOfNames missing.
TEST_F(InvokeAbuseTest, NamesThatAreNoMembersAreRefused) {
    for (const Target& target : Targets()) {
        SCOPED_TRACE(target.name);
        const Bstr unknown("NoSuchMember");
        const Bstr known(target.signatures.front().name);
        LPOLESTR names[] = {known.Get(), unknown.Get()};
        DISPID ids[2] = {7, 7};
        EXPECT_EQ(target.object->GetIDsOfNames(IID_NULL, names + 1, 1, 0, ids), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(ids[0], DISPID_UNKNOWN);
        EXPECT_EQ(target.object->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(ids[1], DISPID_UNKNOWN);
        EXPECT_EQ(target.object->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_INVALIDARG);
        EXPECT_EQ(target.object->GetIDsOfNames(IID_NULL, names, 1, 0, nullptr), E_INVALIDARG);
        EXPECT_EQ(target.object->GetIDsOfNames(IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
        LPOLESTR none[] = {nullptr};
        EXPECT_EQ(target.object->GetIDsOfNames(IID_NULL, none, 1, 0, ids), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(target.object->Invoke(12345, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND);
    }
}

}  // namespace
}  // namespace tessel
