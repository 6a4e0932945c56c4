// The script host's table of the control's methods against the type library,
// as a script engine would read the library: every method of the control's
// interfaces is in the table under its name, reaches the DISPID the library
// gives it, and takes its parameters by the names and in the kinds the
// library declares; an enumeration's names have the library's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/script/script_methods.h"
#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/type_library.h"
#include "platform/system/process.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

using cli::CallKind;
using cli::ParameterType;
using cli::ScriptMethod;
using cli::ScriptParameter;

// One function of an interface as the library describes it, copied out of
// the descriptions it lends.
struct LibraryParameter {
    std::string name;
    std::vector<VARTYPE> types;  // outermost first: VT_PTR, VT_PTR, VT_USERDEFINED
    USHORT flags;
    std::string enumeration;  // the name of a VT_USERDEFINED type at the end
    std::vector<std::pair<std::string, long>> enumerators;
};

struct LibraryFunction {
    std::string name;
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<LibraryParameter> parameters;
};

std::string NameOf(ITypeInfo& info, MEMBERID member = MEMBERID_NIL) {
    Bstr name;
    info.GetDocumentation(member, name.Put(), nullptr, nullptr, nullptr);
    return name.Utf8();
}

// The enumeration's names and values.
std::vector<std::pair<std::string, long>> EnumeratorsOf(ITypeInfo& info) {
    std::vector<std::pair<std::string, long>> enumerators;
    TYPEATTR* attributes = nullptr;
    if (info.GetTypeAttr(&attributes) != S_OK) return enumerators;
    for (UINT index = 0; index < attributes->cVars; ++index) {
        VARDESC* variable = nullptr;
        if (info.GetVarDesc(index, &variable) != S_OK) continue;
        enumerators.emplace_back(NameOf(info, variable->memid), variable->lpvarValue->lVal);
        info.ReleaseVarDesc(variable);
    }
    info.ReleaseTypeAttr(attributes);
    return enumerators;
}

LibraryParameter ParameterOf(ITypeInfo& info, const ELEMDESC& element, std::string name) {
    LibraryParameter parameter{std::move(name), {}, element.paramdesc.wParamFlags, {}, {}};
    for (const TYPEDESC* type = &element.tdesc; type != nullptr; type = type->vt == VT_PTR ? type->lptdesc : nullptr) {
        parameter.types.push_back(type->vt);
        if (type->vt != VT_USERDEFINED) continue;
        ComPtr<ITypeInfo> referenced;
        if (info.GetRefTypeInfo(type->hreftype, referenced.Put()) != S_OK) continue;
        parameter.enumeration = NameOf(*referenced.Get());
        parameter.enumerators = EnumeratorsOf(*referenced.Get());
    }
    return parameter;
}

// The functions of an interface and of every interface below it down to IDispatch.
std::vector<LibraryFunction> FunctionsOf(ComPtr<ITypeInfo> info) {
    std::vector<LibraryFunction> functions;
    while (info && NameOf(*info.Get()) != "IDispatch") {
        TYPEATTR* attributes = nullptr;
        if (info->GetTypeAttr(&attributes) != S_OK) break;
        for (UINT index = 0; index < attributes->cFuncs; ++index) {
            FUNCDESC* function = nullptr;
            if (info->GetFuncDesc(index, &function) != S_OK) continue;
            BSTR names[16] = {};
            UINT named = 0;
            info->GetNames(function->memid, names, 16, &named);
            LibraryFunction described{NameOf(*info.Get(), function->memid), function->memid, function->invkind, {}};
            for (SHORT i = 0; i < function->cParams; ++i) {
                const UINT slot = static_cast<UINT>(i) + 1;
                described.parameters.push_back(ParameterOf(*info.Get(), function->lprgelemdescParam[i],
                                                           slot < named ? Bstr::Attach(names[slot]).Utf8() : ""));
                names[slot] = nullptr;
            }
            for (BSTR& name : names) SysFreeString(name);
            functions.push_back(std::move(described));
            info->ReleaseFuncDesc(function);
        }
        info->ReleaseTypeAttr(attributes);
        HREFTYPE base = 0;
        ComPtr<ITypeInfo> next;
        if (info->GetRefTypeOfImplType(0, &base) != S_OK || info->GetRefTypeInfo(base, next.Put()) != S_OK) break;
        info = next;
    }
    return functions;
}

INVOKEKIND KindOf(CallKind kind) {
    switch (kind) {
        case CallKind::kPropertyGet: return INVOKE_PROPERTYGET;
        case CallKind::kPropertyPut: return INVOKE_PROPERTYPUT;
        case CallKind::kMethod: break;
    }
    return INVOKE_FUNC;
}

// How the library declares a parameter of the kind: its types outermost
// first (an enumeration for a long that names its values) and whether the
// caller or the method writes it.
struct ExpectedKind {
    std::vector<VARTYPE> types;
    USHORT direction;
};

ExpectedKind ExpectedOf(const ScriptParameter& parameter) {
    switch (parameter.type) {
        case ParameterType::kLong:
            return {{static_cast<VARTYPE>(parameter.enumerators.empty() ? VT_I4 : VT_USERDEFINED)}, PARAMFLAG_FIN};
        case ParameterType::kBool: return {{VT_BOOL}, PARAMFLAG_FIN};
        case ParameterType::kString: return {{VT_BSTR}, PARAMFLAG_FIN};
        case ParameterType::kStringRef: return {{VT_PTR, VT_BSTR}, PARAMFLAG_FIN};
        case ParameterType::kOutString: return {{VT_PTR, VT_BSTR}, PARAMFLAG_FOUT};
        case ParameterType::kOutBool: return {{VT_PTR, VT_BOOL}, PARAMFLAG_FOUT};
        case ParameterType::kOutMergeResult: return {{VT_PTR, VT_PTR, VT_USERDEFINED}, PARAMFLAG_FOUT};
    }
    return {};
}

class ScriptMethodsLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        ITypeInfo* control = ModuleTypeInfo(IID_ITesselWnd7);
        ASSERT_NE(control, nullptr) << "no type library in this program's resources";
        // A dual interface answers with its dispatch side; its interface side
        // declares the parameters as the vtable takes them.
        HREFTYPE reference = 0;
        ASSERT_EQ(control->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
        ComPtr<ITypeInfo> side;
        ASSERT_EQ(control->GetRefTypeInfo(reference, side.Put()), S_OK);
        functions_ = FunctionsOf(side);
        ASSERT_FALSE(functions_.empty());
        ASSERT_TRUE(control_);
        ASSERT_EQ(control_->QueryInterface(IID_IDispatch, dispatch_.PutVoid()), S_OK);
    }

    const LibraryFunction* Function(const ScriptMethod& method) const {
        for (const LibraryFunction& function : functions_)
            if (function.name == method.dispName && function.kind == KindOf(method.kind)) return &function;
        return nullptr;
    }

    // The DISPID the control answers for the name, as the script host asks it.
    DISPID DispidOf(const char* name) {
        const std::u16string wide = Utf16FromUtf8(name);
        LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(wide.c_str()))};
        DISPID id = DISPID_UNKNOWN;
        dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        return id;
    }

    ComApartment apartment_;
    std::vector<LibraryFunction> functions_;
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    ComPtr<IDispatch> dispatch_;
};

TEST_F(ScriptMethodsLibraryTest, EveryFunctionOfTheControlsInterfacesIsInTheTableOnce) {
    for (const LibraryFunction& function : functions_) {
        SCOPED_TRACE(function.name);
        int found = 0;
        for (const ScriptMethod& method : cli::ScriptMethods())
            if (function.name == method.dispName && function.kind == KindOf(method.kind)) ++found;
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(cli::ScriptMethods().size(), functions_.size());
}

TEST_F(ScriptMethodsLibraryTest, EveryMethodReachesItsDispidWithTheLibrarysParameters) {
    for (const ScriptMethod& method : cli::ScriptMethods()) {
        SCOPED_TRACE(method.name);
        const LibraryFunction* function = Function(method);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(DispidOf(method.dispName), function->id);
        ASSERT_EQ(function->parameters.size(), method.parameters.size());
        for (std::size_t i = 0; i < method.parameters.size(); ++i) {
            const ScriptParameter& parameter = method.parameters[i];
            const LibraryParameter& declared = function->parameters[i];
            SCOPED_TRACE(parameter.name);
            // GetNames finds a function by its DISPID alone, and for a
            // property put answers the names of the property's get.
            if (method.kind != CallKind::kPropertyPut) EXPECT_EQ(declared.name, parameter.name);
            const ExpectedKind expected = ExpectedOf(parameter);
            EXPECT_EQ(declared.types, expected.types);
            EXPECT_EQ(declared.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT), expected.direction);
            const bool retval = method.retval && i + 1 == method.parameters.size();
            EXPECT_EQ((declared.flags & PARAMFLAG_FRETVAL) != 0, retval);
            if (parameter.type == ParameterType::kOutMergeResult) EXPECT_EQ(declared.enumeration, "INodeMergeResult");
            if (parameter.enumerators.empty()) continue;
            std::vector<std::pair<std::string, long>> named;
            for (const auto& [name, value] : parameter.enumerators) named.emplace_back(name, value);
            EXPECT_EQ(declared.enumerators, named);
        }
    }
}

}  // namespace
}  // namespace tessel
