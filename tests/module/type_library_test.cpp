// The type library against the C++ declarations: every interface slot for
// slot (vtable offset, DISPID, parameter count, invoke kind), every
// identifier, the coclasses, the enumerations and the help strings; once for
// the CATessel.tlb that widl built and once for the copy embedded in this
// program's resources.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "com/guids.h"
#include "com/merge_result_interface.h"
#include "com/tessel_wnd_events.h"
#include "com/tessel_wnd_interface.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/process.h"
#include "platform/system/text.h"
#include "platform/automation/type_library.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

// GCC's (Itanium) layout of a pointer to member function: for a virtual one,
// ptr is 1 plus the byte offset of its vtable slot.
struct MemberFunctionPointer {
    // The low bit marks a virtual method, because ordinary code addresses leave it clear. With
    // 8-byte vtable entries, the eighth slot lies at byte offset 56, so a pointer to that method
    // holds 57 here.
    std::ptrdiff_t ptr;
    // The adjustment added to the object pointer before the call. It is zero while the method is
    // reached through the class's own, first vtable, the only case in which the offset in ptr can
    // be compared with the library's.
    std::ptrdiff_t adj;
};

// Reads the slot out of the pointer's bytes, since C++ offers no cast from a member function
// pointer to an integer. The checks use EXPECT because an ASSERT needs a function returning void.
// After a failed check the function still returns a number, and the failure is charged to
// whichever test is running.
template <typename Method>
std::ptrdiff_t VtableOffset(Method method) {
    // Stops the build where pointers to members have another size. With an equal size but a
    // different layout, the two checks below have to catch it.
    static_assert(sizeof(Method) == sizeof(MemberFunctionPointer));
    MemberFunctionPointer raw;
    std::memcpy(&raw, &method, sizeof raw);
    EXPECT_EQ(raw.ptr & 1, 1) << "not a virtual function";
    EXPECT_EQ(raw.adj, 0);
    // Removing the mark leaves the plain byte offset: 57 becomes 56, the form in which a FUNCDESC
    // gives oVft.
    return raw.ptr - 1;
}

// Deduces the parameter list from the pointer's type, so the argument's value is not used and
// needs no name. A method that does not return HRESULT fails to match and does not compile. The
// object pointer is not counted, but a retval parameter is, as in cParams on the interface side of
// the library.
template <typename Interface, typename... Params>
constexpr short ParameterCount(HRESULT (STDMETHODCALLTYPE Interface::*)(Params...)) {
    return sizeof...(Params);
}

// One method of an interface as C++ declares it.
struct Slot {
    // The name as the library has it. For a property this is the bare property name, so get_Lock
    // and put_Lock both appear as "Lock" and only kind tells them apart.
    std::string name;
    INVOKEKIND kind;
    // Counted in bytes from the start of the whole vtable, so inherited slots are included even
    // though they are not listed for the derived interface.
    std::ptrdiff_t vtableOffset;
    short parameters;
    // Whether the library must flag the last parameter as the return value a script sees. It is
    // compared only for methods that have at least one parameter.
    bool lastIsRetval;
};

// Takes the method as a template argument, so its exact type reaches both helpers and a renamed or
// removed method breaks the build. The name has to be passed separately because the pointer does
// not carry it. The defaults describe an ordinary method without a retval.
template <auto Method>
Slot SlotOf(const char* name, INVOKEKIND kind = INVOKE_FUNC, bool lastIsRetval = false) {
    return {name, kind, VtableOffset(Method), ParameterCount(Method), lastIsRetval};
}

// An interface of the library: where its DISPIDs come from and its own
// methods in slot order.
struct InterfaceCase {
    const char* name;
    const IID* iid;
    // The direct base only. The longer chain is covered because each base in it, down to
    // IDispatch, has a row of its own.
    const char* base;
    const char* helpString;
    // Expected state of TYPEFLAG_FDUAL. ITesselWndEvents2 is the one row without it, so its IID
    // leads straight to an interface and not to a dispatch side.
    bool dual;
    bool nonextensible;
    // May hold more members than the interface declares: one table serves all seven control
    // interfaces, and another both event interfaces. Lookups therefore go from a slot to the
    // table, and entries left over here are no error.
    std::span<const DispatchMember> dispids;
    // Only the methods the interface itself adds, in declaration order. They are paired with the
    // library's functions by index, so swapping two entries makes both fail.
    std::vector<Slot> slots;
};

// Shared by the event interfaces and the event dispinterfaces, which must agree on the DISPIDs.
// Only name, id and kind are read here; the last field is left null.
constexpr DispatchMember kEventMembers[] = {
    {"OnContextMenu", kDispidOnContextMenu, DispatchKind::kMethod, nullptr},
    {"OnLButtonDown", kDispidOnLButtonDown, DispatchKind::kMethod, nullptr},
    {"OnLButtonDblClick", kDispidOnLButtonDblClick, DispatchKind::kMethod, nullptr},
    {"OnContextMenu2", kDispidOnContextMenu2, DispatchKind::kMethod, nullptr},
};

// Builds the expected table anew on each call. A new interface method needs a SlotOf entry at its
// place in the vtable, and a new interface needs a row naming its direct base. SlotOf runs test
// expectations, so this belongs inside a running test and not in a static initialiser.
std::vector<InterfaceCase> Interfaces() {
    const std::span<const DispatchMember> control = ZTesselWnd::DispatchMembers();
    const std::span<const DispatchMember> mergeResult = ZNodeMergeResult::DispatchMembers();
    // With 8-byte entries, the seven methods of IUnknown and IDispatch fill offsets 0 to 48. The
    // eight slots of the first row then take 56 to 112, and the second row starts at 120.
    return {
        {"ITesselWnd", &IID_ITesselWnd, "IDispatch", "ITesselWnd Interface", true, true, control,
         {SlotOf<&ITesselWnd::OpenSession>("OpenSession"), SlotOf<&ITesselWnd::CloseSession>("CloseSession"),
          SlotOf<&ITesselWnd::DisplayDifferences>("DisplayDifferences"),
          SlotOf<&ITesselWnd::GetSelectedNodeInfo>("GetSelectedNodeInfo"),
          SlotOf<&ITesselWnd::GetFileInfo>("GetFileInfo"),
          SlotOf<&ITesselWnd::GetDiffResultContent>("GetDiffResultContent"),
          SlotOf<&ITesselWnd::get_Lock>("Lock", INVOKE_PROPERTYGET, true),
          SlotOf<&ITesselWnd::put_Lock>("Lock", INVOKE_PROPERTYPUT)}},
        {"ITesselWnd2", &IID_ITesselWnd2, "ITesselWnd", "ITesselWnd2 Interface", true, true, control,
         {SlotOf<&ITesselWnd2::KeepWorkspaceAll>("KeepWorkspaceAll"),
          SlotOf<&ITesselWnd2::KeepWorkspaceObject>("KeepWorkspaceObject"),
          SlotOf<&ITesselWnd2::OverwriteWorkspaceAll>("OverwriteWorkspaceAll"),
          SlotOf<&ITesselWnd2::OverwriteWorkspaceObject>("OverwriteWorkspaceObject"),
          SlotOf<&ITesselWnd2::GetMergeResult>("GetMergeResult"),
          SlotOf<&ITesselWnd2::GetSelectedNodeTypeInfo>("GetSelectedNodeTypeInfo"),
          SlotOf<&ITesselWnd2::GetFilterInfo>("GetFilterInfo")}},
        {"ITesselWnd3", &IID_ITesselWnd3, "ITesselWnd2", "ITesselWnd3 Interface", true, true, control,
         {SlotOf<&ITesselWnd3::SetShowChanges>("SetShowChanges"), SlotOf<&ITesselWnd3::SetShowAdded>("SetShowAdded"),
          SlotOf<&ITesselWnd3::SetShowRemoved>("SetShowRemoved"), SlotOf<&ITesselWnd3::SetShowEqual>("SetShowEqual"),
          SlotOf<&ITesselWnd3::GetShowChanges>("GetShowChanges"), SlotOf<&ITesselWnd3::GetShowAdded>("GetShowAdded"),
          SlotOf<&ITesselWnd3::GetShowRemoved>("GetShowRemoved"), SlotOf<&ITesselWnd3::GetShowEqual>("GetShowEqual"),
          SlotOf<&ITesselWnd3::UpdateView>("UpdateView"), SlotOf<&ITesselWnd3::Clear>("Clear"),
          SlotOf<&ITesselWnd3::GetIsSelectedChange>("GetIsSelectedChange"),
          SlotOf<&ITesselWnd3::GetIsSelectedFirstLevelObject>("GetIsSelectedFirstLevelObject"),
          SlotOf<&ITesselWnd3::GetSelectedText>("GetSelectedText"),
          SlotOf<&ITesselWnd3::CopySelectedTextToClipboard>("CopySelectedTextToClipboard"),
          SlotOf<&ITesselWnd3::HasSelectedItem>("HasSelectedItem")}},
        {"ITesselWnd4", &IID_ITesselWnd4, "ITesselWnd3", "ITesselWnd4 Interface", true, true, control,
         {SlotOf<&ITesselWnd4::SetShowParentPathChanges>("SetShowParentPathChanges"),
          SlotOf<&ITesselWnd4::GetShowParentPathChanges>("GetShowParentPathChanges")}},
        {"ITesselWnd5", &IID_ITesselWnd5, "ITesselWnd4", "ITesselWnd5 Interface", true, true, control,
         {SlotOf<&ITesselWnd5::AddNaming>("AddNaming"), SlotOf<&ITesselWnd5::AddInlining>("AddInlining"),
          SlotOf<&ITesselWnd5::AddInverseInlining>("AddInverseInlining"),
          SlotOf<&ITesselWnd5::AddIgnoring>("AddIgnoring"), SlotOf<&ITesselWnd5::AddHiding>("AddHiding"),
          SlotOf<&ITesselWnd5::AddGrouping>("AddGrouping"), SlotOf<&ITesselWnd5::ClearNaming>("ClearNaming"),
          SlotOf<&ITesselWnd5::ClearInlining>("ClearInlining"),
          SlotOf<&ITesselWnd5::ClearInverseInlining>("ClearInverseInlining"),
          SlotOf<&ITesselWnd5::ClearIgnoring>("ClearIgnoring"), SlotOf<&ITesselWnd5::ClearHiding>("ClearHiding"),
          SlotOf<&ITesselWnd5::ClearGrouping>("ClearGrouping"),
          SlotOf<&ITesselWnd5::SerializeResultItems>("SerializeResultItems")}},
        // Its help string is ITesselWnd5's, as published.
        {"ITesselWnd6", &IID_ITesselWnd6, "ITesselWnd5", "ITesselWnd5 Interface", true, true, control,
         {SlotOf<&ITesselWnd6::GetFilterInfo2>("GetFilterInfo2"),
          SlotOf<&ITesselWnd6::GetCommonDocumentFolder>("GetCommonDocumentFolder", INVOKE_FUNC, true)}},
        {"ITesselWnd7", &IID_ITesselWnd7, "ITesselWnd6", "", true, true, control,
         {SlotOf<&ITesselWnd7::SetViewMode>("SetViewMode")}},
        {"INodeMergeResult", &IID_INodeMergeResult, "IDispatch", "", true, true, mergeResult,
         {SlotOf<&INodeMergeResult::GetObjectName>("GetObjectName"),
          SlotOf<&INodeMergeResult::GetObjectPath>("GetObjectPath"),
          SlotOf<&INodeMergeResult::GetObjectState>("GetObjectState"),
          SlotOf<&INodeMergeResult::GetObjectChildren>("GetObjectChildren"),
          SlotOf<&INodeMergeResult::GetChildCount>("GetChildCount"),
          SlotOf<&INodeMergeResult::GetObjectTypeInfo>("GetObjectTypeInfo"),
          SlotOf<&INodeMergeResult::GetObjectType>("GetObjectType"),
          SlotOf<&INodeMergeResult::GetParentMergeResult>("GetParentMergeResult"),
          SlotOf<&INodeMergeResult::GetParentTypeInfo>("GetParentTypeInfo")}},
        {"ITesselWndEvents", &IID_ITesselWndEvents, "IDispatch", "ITesselWndEvents Interface", true, false,
         kEventMembers,
         {SlotOf<&ITesselWndEvents::OnContextMenu>("OnContextMenu"),
          SlotOf<&ITesselWndEvents::OnLButtonDown>("OnLButtonDown"),
          SlotOf<&ITesselWndEvents::OnLButtonDblClick>("OnLButtonDblClick")}},
        {"ITesselWndEvents2", &IID_ITesselWndEvents2, "ITesselWndEvents", "ITesselWndEvents2 Interface", false, false,
         kEventMembers, {SlotOf<&ITesselWndEvents2::OnContextMenu2>("OnContextMenu2")}},
    };
}

// Maps the library's invoke kind to the one in the dispatch tables. Anything other than a property
// get or put, including a put by reference, counts as a method.
DispatchKind KindOf(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_PROPERTYGET:
        return DispatchKind::kPropertyGet;
    case INVOKE_PROPERTYPUT:
        return DispatchKind::kPropertyPut;
    default:
        return DispatchKind::kMethod;
    }
}

// The DISPID the C++ side gives the member, or DISPID_UNKNOWN.
DISPID DispidOf(std::span<const DispatchMember> members, const std::string& name, INVOKEKIND kind) {
    // The name alone is not enough, since a property's get and put share it. The first entry that
    // matches both name and kind decides.
    for (const DispatchMember& member : members) {
        if (name == member.name && member.kind == KindOf(kind)) return member.id;
    }
    // A member absent from the table thus appears in the caller as a DISPID mismatch, with the
    // method's name in the trace.
    return DISPID_UNKNOWN;
}

// The descriptions a type information lends out, released with it.
class TypeAttributes {
public:
    // The HRESULT is not kept: a failed call leaves the pointer null, and callers test the object
    // before using it. Only a plain reference to the type information is held, with no AddRef, so
    // that object has to outlive this one. The tests see to it by declaring this after the ComPtr.
    explicit TypeAttributes(ITypeInfo& info) : info_(info) { info.GetTypeAttr(&attributes_); }
    ~TypeAttributes() {
        if (attributes_ != nullptr) info_.ReleaseTypeAttr(attributes_);
    }
    // A copy would hold the same description and release it a second time.
    TypeAttributes(const TypeAttributes&) = delete;
    TypeAttributes& operator=(const TypeAttributes&) = delete;
    explicit operator bool() const { return attributes_ != nullptr; }
    // Does not check for null, so the bool conversion has to be tested first. What it points to is
    // valid only until the destructor gives it back.
    const TYPEATTR* operator->() const { return attributes_; }

private:
    ITypeInfo& info_;
    // The null initialiser runs before the constructor's body, so it is what remains when
    // GetTypeAttr fails.
    TYPEATTR* attributes_ = nullptr;
};

// Works as TypeAttributes does, for one function by its zero-based index. Valid indexes end at
// cFuncs - 1; past that the call fails and the object tests false.
class FunctionDescription {
public:
    FunctionDescription(ITypeInfo& info, UINT index) : info_(info) { info.GetFuncDesc(index, &description_); }
    ~FunctionDescription() {
        if (description_ != nullptr) info_.ReleaseFuncDesc(description_);
    }
    FunctionDescription(const FunctionDescription&) = delete;
    FunctionDescription& operator=(const FunctionDescription&) = delete;
    explicit operator bool() const { return description_ != nullptr; }
    const FUNCDESC* operator->() const { return description_; }

private:
    ITypeInfo& info_;
    FUNCDESC* description_ = nullptr;
};

// The same arrangement for one variable, here an enumerator. The VARIANT behind lpvarValue belongs
// to the description, so it has to be read while this object lives.
class VariableDescription {
public:
    VariableDescription(ITypeInfo& info, UINT index) : info_(info) { info.GetVarDesc(index, &description_); }
    ~VariableDescription() {
        if (description_ != nullptr) info_.ReleaseVarDesc(description_);
    }
    VariableDescription(const VariableDescription&) = delete;
    VariableDescription& operator=(const VariableDescription&) = delete;
    explicit operator bool() const { return description_ != nullptr; }
    const VARDESC* operator->() const { return description_; }

private:
    ITypeInfo& info_;
    VARDESC* description_ = nullptr;
};

// The name and help string of a type (MEMBERID_NIL) or one of its members.
struct Documentation {
    std::string name;
    std::string helpString;
};

// The two Bstr objects own the strings that GetDocumentation allocates, and the result holds UTF-8
// copies. The help context and help file are not asked for. A failure is recorded without ending
// the test, so the caller goes on to compare whatever strings were left.
Documentation DocumentationOf(ITypeInfo& info, MEMBERID member = MEMBERID_NIL) {
    Bstr name;
    Bstr help;
    EXPECT_EQ(info.GetDocumentation(member, name.Put(), help.Put(), nullptr, nullptr), S_OK);
    return {Utf8FromBstr(name.Get()), Utf8FromBstr(help.Get())};
}

// An HREFTYPE has meaning only for the type information that gave it out, so info must be that
// same object. On failure the result is null and callers have to test it.
ComPtr<ITypeInfo> ReferencedType(ITypeInfo& info, HREFTYPE reference) {
    ComPtr<ITypeInfo> referenced;
    EXPECT_EQ(info.GetRefTypeInfo(reference, referenced.Put()), S_OK);
    return referenced;
}

// The name of the type the type's implemented type at index refers to.
std::string ImplementedTypeName(ITypeInfo& info, UINT index) {
    HREFTYPE reference = 0;
    // Returns an empty name without recording a failure, so the caller's comparison with the
    // expected name reports it. For an interface, index 0 is its base; for a coclass, the indexes
    // run over the interfaces it lists.
    if (info.GetRefTypeOfImplType(index, &reference) != S_OK) return {};
    const ComPtr<ITypeInfo> implemented = ReferencedType(info, reference);
    return implemented ? DocumentationOf(*implemented.Get()).name : std::string();
}

std::string Text(REFGUID guid) {
    // A GUID in braces takes 38 characters and a terminator, 39 in all, so it fits. The cast below
    // relies on wchar_t being two bytes wide, as it is on Windows.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
}

enum class LibrarySource { kBuiltFile, kEmbeddedResource };

// These strings also become the suffixes of the test names, where googletest accepts only letters,
// digits and underscores and requires each to be different.
const char* NameOf(LibrarySource source) {
    return source == LibrarySource::kBuiltFile ? "BuiltFile" : "EmbeddedResource";
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// enumeration. Without it, failures would not show the source by name.
void PrintTo(LibrarySource source, std::ostream* out) { *out << NameOf(source); }

// Opens the library from the source given by the parameter, so the same test bodies run against
// both copies. Each test gets its own fixture and its own library_.
class TypeLibraryTest : public ::testing::TestWithParam<LibrarySource> {
protected:
    // A failed ASSERT here makes googletest skip the test body, which is why the bodies use
    // library_ without testing it.
    void SetUp() override {
        if (GetParam() == LibrarySource::kBuiltFile) {
            const std::u16string path = Utf16FromUtf8(TESSEL_BINARY_DIR "/CATessel/CATessel.tlb");
            // REGKIND_NONE loads the file without registering it, so running the tests leaves the
            // registry alone.
            ASSERT_EQ(LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(path.c_str()), REGKIND_NONE, library_.Put()), S_OK);
        } else {
            // The raw pointer is used and not released here, unlike the library, which arrives in
            // a ComPtr. Any type of the embedded library would do, since it only leads to the
            // library containing it.
            ITypeInfo* control = ModuleTypeInfo(IID_ITesselWnd);
            ASSERT_NE(control, nullptr) << "no type library in this program's resources";
            UINT index = 0;
            ASSERT_EQ(control->GetContainingTypeLib(library_.Put(), &index), S_OK);
        }
    }

    // The type information of guid; for a dual interface its interface side,
    // whose functions carry the vtable offsets.
    ComPtr<ITypeInfo> InterfaceSide(REFIID iid) {
        ComPtr<ITypeInfo> info;
        EXPECT_EQ(library_->GetTypeInfoOfGuid(iid, info.Put()), S_OK) << Text(iid);
        // The null result is passed on so that the caller's ASSERT ends the test before anything
        // dereferences it.
        if (!info) return info;
        const TypeAttributes attributes(*info.Get());
        // An interface that is not dual, such as ITesselWndEvents2, is already the side wanted and
        // is returned as found.
        if (!attributes || attributes->typekind != TKIND_DISPATCH) return info;
        HREFTYPE reference = 0;
        // For a dual interface, index -1 asks for the reference to its other side. The dispatch
        // side would not do for slot checks, because it lists the inherited functions too and
        // folds a retval parameter into the return type.
        EXPECT_EQ(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK) << "not dual";
        return ReferencedType(*info.Get(), reference);
    }

    // Declared before library_, so it is destroyed after it and the library is released while the
    // apartment still exists.
    ComApartment apartment_;
    ComPtr<ITypeLib> library_;
};

TEST_P(TypeLibraryTest, IsTesselLibVersionOneWithItsHelpString) {
    TLIBATTR* attributes = nullptr;
    // Ends the test before attributes is read through a null pointer. The checks up to the release
    // are EXPECTs, so a mismatch among them still reaches ReleaseTLibAttr.
    ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
    // widl has been seen to write a LIBID with a wrong last byte.
    EXPECT_EQ(std::memcmp(&attributes->guid, &LIBID_TesselLib, sizeof(GUID)), 0) << Text(attributes->guid);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    library_->ReleaseTLibAttr(attributes);

    Bstr name;
    Bstr help;
    // Index -1 asks for the documentation of the library itself; indexes from 0 up are its types.
    ASSERT_EQ(library_->GetDocumentation(-1, name.Put(), help.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(Utf8FromBstr(name.Get()), "TesselLib");
    EXPECT_EQ(Utf8FromBstr(help.Get()), "Tessel 1.0 Type Project");
}

// Looks each type up by identifier and then compares the total count, which is what reveals an
// extra type. Adding a type to the library means adding a row here, or raising the number of
// enumerations.
TEST_P(TypeLibraryTest, EveryIdentifierNamesItsTypeAndNothingElseIsInTheLibrary) {
    struct Case {
        const GUID* guid;
        const char* name;
        TYPEKIND kind;
    };
    // Dual interfaces answer by IID with their dispatch side.
    const Case cases[] = {
        {&IID_ITesselWnd, "ITesselWnd", TKIND_DISPATCH},
        {&IID_ITesselWnd2, "ITesselWnd2", TKIND_DISPATCH},
        {&IID_ITesselWnd3, "ITesselWnd3", TKIND_DISPATCH},
        {&IID_ITesselWnd4, "ITesselWnd4", TKIND_DISPATCH},
        {&IID_ITesselWnd5, "ITesselWnd5", TKIND_DISPATCH},
        {&IID_ITesselWnd6, "ITesselWnd6", TKIND_DISPATCH},
        {&IID_ITesselWnd7, "ITesselWnd7", TKIND_DISPATCH},
        {&IID_INodeMergeResult, "INodeMergeResult", TKIND_DISPATCH},
        {&IID_ITesselWndEvents, "ITesselWndEvents", TKIND_DISPATCH},
        {&IID_ITesselWndEvents2, "ITesselWndEvents2", TKIND_INTERFACE},
        {&DIID__ITesselWndEvents, "_ITesselWndEvents", TKIND_DISPATCH},
        {&DIID__ITesselWndEvents2, "_ITesselWndEvents2", TKIND_DISPATCH},
        {&CLSID_TesselWnd, "TesselWnd", TKIND_COCLASS},
        {&CLSID_TesselWnd2, "TesselWnd2", TKIND_COCLASS},
        {&CLSID_TesselWnd3, "TesselWnd3", TKIND_COCLASS},
        {&CLSID_TesselWnd4, "TesselWnd4", TKIND_COCLASS},
        {&CLSID_TesselWnd5, "TesselWnd5", TKIND_COCLASS},
        {&CLSID_TesselWnd6, "TesselWnd6", TKIND_COCLASS},
        {&CLSID_TesselWnd7, "TesselWnd7", TKIND_COCLASS},
        {&CLSID_NodeMergeResult, "NodeMergeResult", TKIND_COCLASS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(*c.guid, info.Put()), S_OK) << Text(*c.guid);
        EXPECT_EQ(DocumentationOf(*info.Get()).name, c.name);
        const TypeAttributes attributes(*info.Get());
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->typekind, c.kind);
        EXPECT_EQ(std::memcmp(&attributes->guid, c.guid, sizeof(GUID)), 0);
    }
    // The identified types and the three enumerations.
    EXPECT_EQ(library_->GetTypeInfoCount(), std::size(cases) + 3);
}

// Walks the expected table and the library in step, pairing functions by index. The checks on
// single values are EXPECTs, so one run reports all differences of a slot, while the ASSERTs guard
// values that later lines dereference or index by.
TEST_P(TypeLibraryTest, InterfacesMatchTheCppDeclarationsSlotForSlot) {
    for (const InterfaceCase& c : Interfaces()) {
        SCOPED_TRACE(c.name);
        const ComPtr<ITypeInfo> info = InterfaceSide(*c.iid);
        ASSERT_TRUE(info);
        const Documentation documentation = DocumentationOf(*info.Get());
        EXPECT_EQ(documentation.name, c.name);
        EXPECT_EQ(documentation.helpString, c.helpString);
        const TypeAttributes attributes(*info.Get());
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
        EXPECT_EQ((attributes->wTypeFlags & TYPEFLAG_FDUAL) != 0, c.dual);
        EXPECT_EQ((attributes->wTypeFlags & TYPEFLAG_FNONEXTENSIBLE) != 0, c.nonextensible);
        EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION, 0);
        EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDISPATCHABLE, 0);
        EXPECT_EQ(ImplementedTypeName(*info.Get(), 0), c.base);
        // Must hold before the loop, which uses one index for both lists. cFuncs leaves out
        // inherited functions on the interface side, so it is 1 for ITesselWnd7.
        ASSERT_EQ(attributes->cFuncs, c.slots.size());
        for (UINT index = 0; index < c.slots.size(); ++index) {
            const Slot& slot = c.slots[index];
            SCOPED_TRACE(slot.name);
            const FunctionDescription function(*info.Get(), index);
            ASSERT_TRUE(function);
            EXPECT_EQ(DocumentationOf(*info.Get(), function->memid).name, slot.name);
            // Shows a method missing or out of order in a base as well. With 8-byte entries,
            // SetViewMode follows 7 IDispatch slots and 47 of the earlier control interfaces, so
            // its offset is 54 * 8 = 432.
            EXPECT_EQ(function->oVft, slot.vtableOffset);
            EXPECT_EQ(function->memid, DispidOf(c.dispids, slot.name, slot.kind));
            EXPECT_EQ(function->invkind, slot.kind);
            EXPECT_EQ(function->cParams, slot.parameters);
            // Without parameters, the index cParams - 1 would be -1.
            if (function->cParams > 0) {
                const USHORT flags = function->lprgelemdescParam[function->cParams - 1].paramdesc.wParamFlags;
                EXPECT_EQ((flags & PARAMFLAG_FRETVAL) != 0, slot.lastIsRetval);
            }
        }
    }
}

// Goes the opposite way to the slot test: it starts from the dispatch tables, so an entry that no
// interface declares is found here.
TEST_P(TypeLibraryTest, EveryDispatchMemberOfTheObjectsIsInTheirInterfaces) {
    struct Case {
        const IID* mostDerived;
        std::span<const DispatchMember> members;
    };
    // The most derived interface is enough, because looking up a name also finds the members it
    // inherits.
    const Case cases[] = {
        {&IID_ITesselWnd7, ZTesselWnd::DispatchMembers()},
        {&IID_INodeMergeResult, ZNodeMergeResult::DispatchMembers()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(*c.mostDerived));
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(*c.mostDerived, info.Put()), S_OK);
        for (const DispatchMember& member : c.members) {
            SCOPED_TRACE(member.name);
            const std::u16string name = Utf16FromUtf8(member.name);
            // If the name is not found, this value keeps the comparison below from passing by
            // accident.
            MEMBERID id = DISPID_UNKNOWN;
            LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(name.c_str()))};
            EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
            // A property's get and put are looked up by the same name and give the same id, so
            // both table entries must carry it.
            EXPECT_EQ(id, member.id);
        }
    }
}

TEST_P(TypeLibraryTest, EventDispinterfacesCarryTheEventMethods) {
    struct Case {
        const IID* diid;
        const char* name;
        const char* helpString;
        std::vector<const char*> events;
    };
    const Case cases[] = {
        {&DIID__ITesselWndEvents, "_ITesselWndEvents", "_ITesselWndEvents Interface",
         {"OnContextMenu", "OnLButtonDown", "OnLButtonDblClick"}},
        {&DIID__ITesselWndEvents2, "_ITesselWndEvents2", "_ITesselWndEvents2 Interface",
         {"OnContextMenu", "OnLButtonDown", "OnLButtonDblClick", "OnContextMenu2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(*c.diid, info.Put()), S_OK);
        const Documentation documentation = DocumentationOf(*info.Get());
        EXPECT_EQ(documentation.name, c.name);
        EXPECT_EQ(documentation.helpString, c.helpString);
        const TypeAttributes attributes(*info.Get());
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
        // These are pure dispinterfaces, reached through Invoke alone, so there is no interface
        // side to fetch and no vtable offset to check.
        EXPECT_EQ(attributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
        // The events after the members of IDispatch, one parameter each.
        std::vector<std::string> events;
        for (UINT index = 0; index < attributes->cFuncs; ++index) {
            const FunctionDescription function(*info.Get(), index);
            ASSERT_TRUE(function);
            const std::string name = DocumentationOf(*info.Get(), function->memid).name;
            // The IDispatch members that a dispinterface may list are flagged restricted. Skipping
            // them leaves the events alone, whatever their index.
            if (function->wFuncFlags & FUNCFLAG_FRESTRICTED) continue;
            SCOPED_TRACE(name);
            events.push_back(name);
            EXPECT_EQ(function->memid, DispidOf(kEventMembers, name, INVOKE_FUNC));
            EXPECT_EQ(function->invkind, INVOKE_FUNC);
            EXPECT_EQ(function->cParams, 1);
        }
        // The expected names are turned into std::string because comparing const char* would
        // compare addresses. Order counts too: the second dispinterface must repeat the three
        // earlier events before OnContextMenu2.
        EXPECT_EQ(events, std::vector<std::string>(c.events.begin(), c.events.end()));
    }
}

// Sorts the interfaces a coclass lists into incoming and source ones and compares the default of
// each. TesselWnd2 and NodeMergeResult are expected to have no source.
TEST_P(TypeLibraryTest, CoclassesAreCreatableWithTheirDefaultAndSourceInterfaces) {
    struct Case {
        const CLSID* clsid;
        const char* name;
        const char* helpString;
        const char* defaultInterface;
        const char* defaultSource;  // empty for none
    };
    const Case cases[] = {
        {&CLSID_TesselWnd, "TesselWnd", "TesselWnd Class", "ITesselWnd", "_ITesselWndEvents"},
        {&CLSID_TesselWnd2, "TesselWnd2", "TesselWnd2 Class", "ITesselWnd2", ""},
        {&CLSID_TesselWnd3, "TesselWnd3", "TesselWnd3 Class", "ITesselWnd3", "_ITesselWndEvents2"},
        {&CLSID_TesselWnd4, "TesselWnd4", "TesselWnd4 Class", "ITesselWnd4", "_ITesselWndEvents2"},
        {&CLSID_TesselWnd5, "TesselWnd5", "TesselWnd5 Class", "ITesselWnd5", "_ITesselWndEvents2"},
        {&CLSID_TesselWnd6, "TesselWnd6", "TesselWnd6 Class", "ITesselWnd6", "_ITesselWndEvents2"},
        {&CLSID_TesselWnd7, "TesselWnd7", "", "ITesselWnd7", "_ITesselWndEvents2"},
        {&CLSID_NodeMergeResult, "NodeMergeResult", "NodeMergeResult Class", "INodeMergeResult", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(*c.clsid, info.Put()), S_OK);
        EXPECT_EQ(DocumentationOf(*info.Get()).helpString, c.helpString);
        const TypeAttributes attributes(*info.Get());
        ASSERT_TRUE(attributes);
        EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FCANCREATE, 0);
        // Both start empty, so a coclass that lists no source interface matches the "" in its row.
        std::string defaultInterface;
        std::string defaultSource;
        for (UINT index = 0; index < attributes->cImplTypes; ++index) {
            INT flags = 0;
            ASSERT_EQ(info->GetImplTypeFlags(index, &flags), S_OK);
            const std::string name = ImplementedTypeName(*info.Get(), index);
            // Every listed interface has to be a default one, so an additional interface that is
            // not a default fails here with its name.
            EXPECT_NE(flags & IMPLTYPEFLAG_FDEFAULT, 0) << name << " is listed but not a default";
            ((flags & IMPLTYPEFLAG_FSOURCE) != 0 ? defaultSource : defaultInterface) = name;
        }
        EXPECT_EQ(defaultInterface, c.defaultInterface);
        EXPECT_EQ(defaultSource, c.defaultSource);
    }
}

TEST_P(TypeLibraryTest, EnumerationsHoldTheValuesOfTheCppEnumerations) {
    struct Enumerator {
        const char* name;
        LONG value;
    };
    struct Case {
        const char* name;
        std::vector<Enumerator> enumerators;
    };
    // The values come from the C++ enumerators themselves, so a change on either side alone fails.
    // The order must be the library's, since the entries are paired by index.
    const Case cases[] = {
        {"DiffSessionDescriptor",
         {{"sdDiffNone", sdDiffNone}, {"sdDiffQEL", sdDiffQEL}, {"sdDiffJUN", sdDiffJUN}, {"sdDiffWIB", sdDiffWIB},
          {"sdDiffYAR", sdDiffYAR}}},
        {"TreeIdentifier", {{"tid_Unset", tid_Unset}, {"tid_Source", tid_Source}, {"tid_Change", tid_Change}}},
        {"MergeObjectState",
         {{"KeepWorkspaceObject", KeepWorkspaceObject},
          {"OverwriteWorkspaceObject", OverwriteWorkspaceObject},
          {"MergeWorkspaceObject", MergeWorkspaceObject},
          {"MergeWorkspaceObjectImport", MergeWorkspaceObjectImport},
          {"MergeWorksapceObjectLoaded", MergeWorksapceObjectLoaded}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ITypeInfo> info;
        // Searches by name among the enumerations and stops once info is set. The count is read
        // from the library, so other types may stand before or between them.
        for (UINT index = 0; index < library_->GetTypeInfoCount() && !info; ++index) {
            Bstr name;
            TYPEKIND kind = TKIND_MAX;
            if (library_->GetTypeInfoType(index, &kind) != S_OK || kind != TKIND_ENUM) continue;
            ASSERT_EQ(library_->GetDocumentation(static_cast<INT>(index), name.Put(), nullptr, nullptr, nullptr), S_OK);
            if (Utf8FromBstr(name.Get()) == c.name) {
                ASSERT_EQ(library_->GetTypeInfo(index, info.Put()), S_OK);
            }
        }
        ASSERT_TRUE(info) << "no enumeration of that name";
        const TypeAttributes attributes(*info.Get());
        ASSERT_TRUE(attributes);
        // An enumeration takes four bytes, which matches the LONG in which the expected values are
        // held.
        EXPECT_EQ(attributes->cbSizeInstance, 4u);
        ASSERT_EQ(attributes->cVars, c.enumerators.size());
        for (UINT index = 0; index < c.enumerators.size(); ++index) {
            const Enumerator& enumerator = c.enumerators[index];
            SCOPED_TRACE(enumerator.name);
            const VariableDescription variable(*info.Get(), index);
            ASSERT_TRUE(variable);
            EXPECT_EQ(DocumentationOf(*info.Get(), variable->memid).name, enumerator.name);
            // lpvarValue shares a union with the offset of an ordinary variable and is a pointer
            // only for a constant, so this has to be settled before it is followed.
            ASSERT_EQ(variable->varkind, VAR_CONST);
            VARIANT value;
            // VariantChangeType clears its destination before writing, so the VARIANT must be
            // initialised first.
            VariantInit(&value);
            // Converts first because the library may store the constant in another integer type,
            // and lVal is the right member only for VT_I4. Such a value owns no memory, so no
            // VariantClear follows.
            ASSERT_EQ(VariantChangeType(&value, variable->lpvarValue, 0, VT_I4), S_OK);
            EXPECT_EQ(value.lVal, enumerator.value);
        }
    }
}

// Runs each test once per source, with the source at the end of the name, as in
// Sources/TypeLibraryTest.InterfacesMatchTheCppDeclarationsSlotForSlot/BuiltFile.
INSTANTIATE_TEST_SUITE_P(Sources, TypeLibraryTest,
                         ::testing::Values(LibrarySource::kBuiltFile, LibrarySource::kEmbeddedResource),
                         [](const ::testing::TestParamInfo<LibrarySource>& source) { return NameOf(source.param); });

// What the objects hand out through IDispatch and IProvideClassInfo: the
// module's type information by GUID, one object per GUID for the process.
TEST(ModuleTypeInfoTest, AnswersEachGuidWithItsTypeAndTheSameObjectEachTime) {
    // Comes first so that the apartment outlasts every description taken in the loop.
    const ComApartment apartment;
    for (const GUID* guid : {&IID_ITesselWnd7, &IID_INodeMergeResult, &CLSID_TesselWnd, &DIID__ITesselWndEvents2}) {
        SCOPED_TRACE(Text(*guid));
        ITypeInfo* info = ModuleTypeInfo(*guid);
        ASSERT_NE(info, nullptr);
        // Compares addresses, not contents: a second request has to give the same object.
        EXPECT_EQ(ModuleTypeInfo(*guid), info);
        const TypeAttributes attributes(*info);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(std::memcmp(&attributes->guid, guid, sizeof(GUID)), 0);
    }
    // The library refers to IDispatch as a base but does not define it, so asking for it has to
    // give null.
    EXPECT_EQ(ModuleTypeInfo(IID_IDispatch), nullptr);
}

}  // namespace
}  // namespace tessel
