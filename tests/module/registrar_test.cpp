// The registrar and the module's two registry scripts, natively against the
// registry in memory and under Wine against the real one, always through a
// view of the test's own.
#include "module/registrar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/messages.h"
#include "support/private_registry.h"

namespace tessel {
namespace {

using Lines = std::vector<std::string>;
using test::RegistryListing;

// Expected back unchanged in InprocServer32, and with ", 103" added in ToolboxBitmap32. Its space
// also shows that a path is stored whole.
constexpr const char* kModule = "C:\\Program Files\\Calvara\\CATessel.dll";
// The name is given without the percent signs that surround it in a script. The value ends up as
// the default of the control's MiscStatus\1 key.
const Replacement kMiscStatus[] = {{"OLEMISC", "131473"}};

// Every helper works on TestRegistry(), the view the base class provides. Update() runs a script
// stored in the module as a resource, while Run() takes the script's text directly.
class RegistrarTest : public test::PrivateRegistryTest {
protected:
    // Only the control's script gets a replacement. The empty span is spelled out because a
    // conditional expression cannot take a bare {}, and its type is also what the array converts
    // to.
    HRESULT Update(UINT script, bool registering) {
        return UpdateRegistryFromResource(script, registering,
                                          script == IDR_TESSELWND ? kMiscStatus : std::span<const Replacement>{},
                                          kModule, TestRegistry());
    }
    // A failing ASSERT_EQ leaves only this helper, not the test that called it, so the caller goes
    // on with whatever was written.
    void RegisterBoth() {
        ASSERT_EQ(Update(IDR_TESSELWND, true), S_OK);
        ASSERT_EQ(Update(IDR_NODEMERGERESULT, true), S_OK);
    }
    void UnregisterBoth() {
        ASSERT_EQ(Update(IDR_TESSELWND, false), S_OK);
        ASSERT_EQ(Update(IDR_NODEMERGERESULT, false), S_OK);
    }
    // An empty name means the key's default value. Missing keys along the path are created too, so
    // one call can set up a whole branch.
    void Put(RegistryRoot root, const std::string& path, const std::string& name, const std::string& text) {
        ASSERT_EQ(TestRegistry().SetValue(root, path, name, text), S_OK) << path;
    }
    // Unlike RunModuleScript, this offers a script no words beyond the ones passed in, so a test
    // decides exactly which names are known.
    HRESULT Run(std::string_view script, bool registering, std::span<const Replacement> replacements = {}) {
        return RunRegistryScript(script, registering, replacements, TestRegistry());
    }
};

// Kept in the byte order of the listing, because the tests compare whole vectors. A space sorts
// before a dot and a dot before a backslash, so a key's values come first, then siblings such as
// ".1", then its subkeys. Two adjacent literals without a comma form one entry, as with the path
// split after "Program ".
const Lines kRegisteredKeys = {
    "HKCR\\AppID",
    "HKCR\\AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
    "HKCR\\AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF} : @ = \"TesselWnd\"",
    "HKCR\\AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF} : DllSurrogate = \"\"",
    "HKCR\\CATessel.NodeMergeResult",
    "HKCR\\CATessel.NodeMergeResult : @ = \"NodeMergeResult Class\"",
    "HKCR\\CATessel.NodeMergeResult.1",
    "HKCR\\CATessel.NodeMergeResult.1 : @ = \"NodeMergeResult Class\"",
    "HKCR\\CATessel.NodeMergeResult.1\\CLSID",
    "HKCR\\CATessel.NodeMergeResult.1\\CLSID : @ = \"{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\"",
    "HKCR\\CATessel.NodeMergeResult\\CLSID",
    "HKCR\\CATessel.NodeMergeResult\\CLSID : @ = \"{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\"",
    "HKCR\\CATessel.NodeMergeResult\\CurVer",
    "HKCR\\CATessel.NodeMergeResult\\CurVer : @ = \"CATessel.NodeMergeResult.1\"",
    "HKCR\\CLSID",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA} : @ = \"NodeMergeResult Class\"",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\InprocServer32",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\InprocServer32 : @ = \"C:\\Program "
    "Files\\Calvara\\CATessel.dll\"",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\InprocServer32 : ThreadingModel = \"Apartment\"",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\ProgID",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\ProgID : @ = \"CATessel.NodeMergeResult.1\"",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\Programmable",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\TypeLib",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\TypeLib : @ = \"{3F08FAEB-6AA3-49ab-9185-D9C0B56BB359}\"",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\VersionIndependentProgID",
    "HKCR\\CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\VersionIndependentProgID : @ = \"CATessel.NodeMergeResult\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF} : @ = \"Calvara Tessel\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF} : AppID = \"{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Control",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Implemented Categories",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Implemented "
    "Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281}",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\InprocServer32",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\InprocServer32 : @ = \"C:\\Program "
    "Files\\Calvara\\CATessel.dll\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\InprocServer32 : ThreadingModel = \"Apartment\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\MiscStatus",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\MiscStatus : @ = \"0\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\MiscStatus\\1",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\MiscStatus\\1 : @ = \"131473\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\ProgID",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\ProgID : @ = \"Calvara.Tessel.TesselWnd.1\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Programmable",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\ToolboxBitmap32",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\ToolboxBitmap32 : @ = \"C:\\Program "
    "Files\\Calvara\\CATessel.dll, 103\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\TypeLib",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\TypeLib : @ = \"{3F08FAEB-6AA3-49ab-9185-D9C0B56BB359}\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Version",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\Version : @ = \"1.0\"",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\VersionIndependentProgID",
    "HKCR\\CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\\VersionIndependentProgID : @ = \"Calvara.Tessel.TesselWnd\"",
    "HKCR\\Calvara.Tessel.TesselWnd",
    "HKCR\\Calvara.Tessel.TesselWnd : @ = \"TesselWnd Class\"",
    "HKCR\\Calvara.Tessel.TesselWnd.1",
    "HKCR\\Calvara.Tessel.TesselWnd.1 : @ = \"TesselWnd Class\"",
    "HKCR\\Calvara.Tessel.TesselWnd.1\\CLSID",
    "HKCR\\Calvara.Tessel.TesselWnd.1\\CLSID : @ = \"{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\"",
    "HKCR\\Calvara.Tessel.TesselWnd\\CLSID",
    "HKCR\\Calvara.Tessel.TesselWnd\\CLSID : @ = \"{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\"",
    "HKCR\\Calvara.Tessel.TesselWnd\\CurVer",
    "HKCR\\Calvara.Tessel.TesselWnd\\CurVer : @ = \"Calvara.Tessel.TesselWnd.1\"",
    "HKLM\\Software",
    "HKLM\\Software\\Classes",
    "HKLM\\Software\\Classes\\Component Categories",
    "HKLM\\Software\\Classes\\Component Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281}",
    "HKLM\\Software\\Classes\\Component Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281} : @ = \"Calvara ActiveX "
    "Component\"",
};

// What stays of both scripts once they are unregistered.
const Lines kKeptKeys = {
    "HKCR\\AppID",
    "HKCR\\CLSID",
    "HKLM\\Software",
    "HKLM\\Software\\Classes",
    "HKLM\\Software\\Classes\\Component Categories",
    "HKLM\\Software\\Classes\\Component Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281}",
    "HKLM\\Software\\Classes\\Component Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281} : @ = \"Calvara ActiveX "
    "Component\"",
};

// Joins two listings into the form RegistryListing gives: sorted, with each line once. Sorting has
// to come first, since std::unique drops only neighbouring duplicates. "HKCR\CLSID", for example,
// is in both lists when another class is registered, and must be expected once.
Lines Merged(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

TEST_F(RegistrarTest, RegisteringWritesEveryKeyAndValueOfBothScripts) {
    RegisterBoth();
    EXPECT_EQ(RegistryListing(TestRegistry()), kRegisteredKeys);
}

TEST_F(RegistrarTest, RegisteringTwiceGivesTheSameKeys) {
    RegisterBoth();
    const std::string control = "CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}";
    // Leftovers of an earlier registration: a subkey and a value directly on the control's key,
    // then a key one level deeper. They go only if the class key is removed with everything below
    // it before it is written again.
    Put(RegistryRoot::ClassesRoot, control + "\\Stray", "", "left over");
    Put(RegistryRoot::ClassesRoot, control, "Stray", "left over");
    Put(RegistryRoot::ClassesRoot, control + "\\Programmable\\Stray", "", "left over");
    Put(RegistryRoot::ClassesRoot, "CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\Stray", "", "left over");
    // This one is no stray but a value the script writes itself, so the second run must replace
    // "old.dll" with the module path.
    Put(RegistryRoot::ClassesRoot, "CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}\\InprocServer32", "", "old.dll");

    RegisterBoth();
    EXPECT_EQ(RegistryListing(TestRegistry()), kRegisteredKeys);
}

TEST_F(RegistrarTest, UnregisteringLeavesTheKeptKeysAndWhatIsNotOurs) {
    // The foreign entries sit under the same parents as ours (CLSID, AppID and Component
    // Categories), so removing a parent instead of our own key below it would lose them.
    Put(RegistryRoot::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", "", "other.dll");
    Put(RegistryRoot::ClassesRoot, "AppID\\{00000000-1111-2222-3333-444444444444}", "", "Other");
    // Shares the "Calvara.Tessel." prefix but is a separate key, so removal has to match whole key
    // names.
    Put(RegistryRoot::ClassesRoot, "Calvara.Tessel.Other", "", "Other Class");
    Put(RegistryRoot::LocalMachine, "Software\\Classes\\Component Categories\\{00000000-1111-2222-3333-444444444444}",
        "", "Other");
    // Taken before registering. It also holds the parent keys that Put() created on the way, some
    // of which kKeptKeys lists as well.
    const Lines others = RegistryListing(TestRegistry());

    RegisterBoth();
    UnregisterBoth();
    EXPECT_EQ(RegistryListing(TestRegistry()), Merged(others, kKeptKeys));
}

// With a build of the other bitness registered in its own view, removal
// takes the classes' keys of this view (below CLSID) and leaves the ProgIDs
// and the AppID, which both views share.
TEST_F(RegistrarTest, RemovingFromTheOwnViewLeavesWhatBothViewsShare) {
    RegisterBoth();
    // kRemoveOwnView takes the place of the bool that Update() passes: a removal limited to the
    // part of the script below CLSID.
    ASSERT_EQ(UpdateRegistryFromResource(IDR_TESSELWND, ScriptRun::kRemoveOwnView, kMiscStatus, kModule, TestRegistry()),
              S_OK);
    ASSERT_EQ(UpdateRegistryFromResource(IDR_NODEMERGERESULT, ScriptRun::kRemoveOwnView, {}, kModule, TestRegistry()),
              S_OK);
    Lines shared;
    for (const std::string& line : kRegisteredKeys) {
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the prefix. "HKCR\CLSID" itself lacks the final backslash and stays, as does
        // "HKCR\Calvara.Tessel.TesselWnd\CLSID", where CLSID comes later in the path.
        if (line.rfind("HKCR\\CLSID\\", 0) != 0) shared.push_back(line);
    }
    EXPECT_EQ(RegistryListing(TestRegistry()), shared);
}

TEST_F(RegistrarTest, UnregisteringWhatWasNeverRegisteredSucceedsAndCreatesNothing) {
    // Even the keys marked to be kept must not appear: a removal run may pass through them but not
    // create them.
    UnregisterBoth();
    EXPECT_EQ(RegistryListing(TestRegistry()), Lines{});
}

TEST_F(RegistrarTest, AScriptTheModuleDoesNotHaveFailsAndWritesNothing) {
    // An id for which the module has no script. Any failure code will do, as long as nothing was
    // written.
    EXPECT_TRUE(FAILED(UpdateRegistryFromResource(IDR_TESSELWND + 999, true, {}, kModule, TestRegistry())));
    EXPECT_EQ(RegistryListing(TestRegistry()), Lines{});
}

TEST_F(RegistrarTest, TheControlsScriptNeedsItsMiscStatusAndWritesNothingWithout) {
    // Without a replacement for OLEMISC the script is in error. The empty listing shows that this
    // is found before the first key is written, not halfway through.
    EXPECT_EQ(UpdateRegistryFromResource(IDR_TESSELWND, true, {}, kModule, TestRegistry()), DISP_E_EXCEPTION);
    EXPECT_EQ(RegistryListing(TestRegistry()), Lines{});
}

TEST_F(RegistrarTest, TheRegistrarOffersTheModulePathAndAnEmptyAppIdWhateverTheCase) {
    // The apostrophe and the percent sign would end a string or start a replacement if they stood
    // in the script. Coming from a replacement, they must reach the value untouched.
    const char* path = "C:\\It's 100%\\CATessel.dll";
    const char* script =
        "HKCR { Key { val M = s '%module%' val R = s '%Module_Raw%' val A = s '[%AppId%]' "
        "val O = s %olemisc% val P = s '100%%' } }";
    // The spellings in the script differ in case from the names on offer: %olemisc% finds
    // "OLEMISC". An empty AppId leaves "[]", and "100%%" becomes "100%". %olemisc% also shows that
    // a replacement works outside quotes.
    ASSERT_EQ(RunModuleScript(script, true, kMiscStatus, path, TestRegistry()), S_OK);
    EXPECT_EQ(RegistryListing(TestRegistry()), (Lines{
                                                   "HKCR\\Key",
                                                   "HKCR\\Key : A = \"[]\"",
                                                   "HKCR\\Key : M = \"C:\\It's 100%\\CATessel.dll\"",
                                                   "HKCR\\Key : O = \"131473\"",
                                                   "HKCR\\Key : P = \"100%\"",
                                                   "HKCR\\Key : R = \"C:\\It's 100%\\CATessel.dll\"",
                                               }));
}

// A replacement's value is text, never read as script.
TEST_F(RegistrarTest, AReplacedWordIsAlwaysAName) {
    // Both values would mean something if read as script: one opens a block, the other is a
    // keyword.
    const Replacement words[] = {{"Open", "{"}, {"Keyword", "NoRemove"}};
    // Traced through: %Keyword% becomes a key called "NoRemove", and the first %Open% its default
    // value "{". The second %Open% then starts the next entry, a key called "{", rather than
    // opening a block.
    ASSERT_EQ(Run("HKCR { %Keyword% = s %Open% %Open% }", true, words), S_OK);
    EXPECT_EQ(RegistryListing(TestRegistry()), (Lines{"HKCR\\NoRemove", "HKCR\\NoRemove : @ = \"{\"", "HKCR\\{"}));
}

TEST_F(RegistrarTest, ScriptsWriteWhatTheySay) {
    // A doubled quote inside quotes stands for one quote, so 'Bob''s Key' names the key "Bob's
    // Key". Numbers may be decimal or hexadecimal, 0x2A giving 42, up to 4294967295, the largest
    // DWORD. Keywords and type letters work in either case, a name with a backslash creates both
    // keys, and a string may run over a line end. A script with nothing to write succeeds.
    const struct {
        const char* script;
        // In sorted order, not the script's: HKCR lines stand before HKCU lines even where the
        // script writes HKCU first.
        Lines listing;
    } cases[] = {
        {"HKCR { 'Bob''s Key' = s 'It''s ''quoted''' }",
         {"HKCR\\Bob's Key", "HKCR\\Bob's Key : @ = \"It's 'quoted'\""}},
        {"HKCR { 'Two Words' { val 'A Name' = s 'a b' } }", {"HKCR\\Two Words", "HKCR\\Two Words : A Name = \"a b\""}},
        {"HKCR { N { val Dec = d '42' val Hex = d 0x2A val Max = d '4294967295' } }",
         {"HKCR\\N", "HKCR\\N : Dec = dword:42", "HKCR\\N : Hex = dword:42", "HKCR\\N : Max = dword:4294967295"}},
        {"hkey_local_machine { noremove A { FORCEREMOVE B = S 'x' { VAL v = D 1 } } }",
         {"HKLM\\A", "HKLM\\A\\B", "HKLM\\A\\B : @ = \"x\"", "HKLM\\A\\B : v = dword:1"}},
        {"HKEY_CURRENT_USER { A\\B = s 'deep' } HKCR { val RootValue = s 'r' }",
         {"HKCR : RootValue = \"r\"", "HKCU\\A", "HKCU\\A\\B", "HKCU\\A\\B : @ = \"deep\""}},
        {"HKCR { Multi = s 'line one\nline two' }\n\n", {"HKCR\\Multi", "HKCR\\Multi : @ = \"line one\nline two\""}},
        {"", {}},
        {" \t\r\n", {}},
        {"HKCR { } HKLM { }", {}},
    };
    for (const auto& c : cases) {
        // Called again by hand so that each case starts from an empty registry. Keys from the case
        // before would otherwise show up in its listing.
        SetUp();
        EXPECT_EQ(Run(c.script, true), S_OK) << c.script;
        EXPECT_EQ(RegistryListing(TestRegistry()), c.listing) << c.script;
    }
}

TEST_F(RegistrarTest, NoRemoveKeepsTheKeyAndRemovesWhatTheScriptHasBelowIt) {
    // Holds the three things removal has to tell apart: a kept key with a default value, a named
    // value and a plain subkey below it, and a second kept key nested inside.
    const char* script = "HKCR { NoRemove Kept = s 'default' { val Named = s 'x' Sub { Deeper } NoRemove Also } }";
    ASSERT_EQ(Run(script, true), S_OK);
    // Added after registering, so the script knows nothing of them: a value on one kept key and a
    // subkey below the other.
    Put(RegistryRoot::ClassesRoot, "Kept", "Other", "not ours");
    Put(RegistryRoot::ClassesRoot, "Kept\\Also\\Other", "", "not ours");
    // Removal takes the value Named and the key Sub together with Deeper. Kept and Also stay, Kept
    // still has its default value, and the foreign entries are untouched.
    ASSERT_EQ(Run(script, false), S_OK);
    EXPECT_EQ(RegistryListing(TestRegistry()),
              (Lines{"HKCR\\Kept", "HKCR\\Kept : @ = \"default\"", "HKCR\\Kept : Other = \"not ours\"",
                     "HKCR\\Kept\\Also", "HKCR\\Kept\\Also\\Other", "HKCR\\Kept\\Also\\Other : @ = \"not ours\""}));
}

TEST_F(RegistrarTest, DeleteRemovesAKeyOnRegistrationOnly) {
    // The block after Delete has to be accepted as script, but nothing in it is written: Sub must
    // not appear in either listing.
    const char* script = "HKCR { Delete Old { Sub = s 'never written' } New }";
    Put(RegistryRoot::ClassesRoot, "Old\\Below", "", "old");
    // Old goes along with its subkey Below, although the script never mentions Below.
    ASSERT_EQ(Run(script, true), S_OK);
    EXPECT_EQ(RegistryListing(TestRegistry()), Lines{"HKCR\\New"});

    Put(RegistryRoot::ClassesRoot, "Old", "", "again");
    // On removal the Delete entry is passed over and Old survives, while New, an ordinary key, is
    // taken away.
    ASSERT_EQ(Run(script, false), S_OK);
    EXPECT_EQ(RegistryListing(TestRegistry()), (Lines{"HKCR\\Old", "HKCR\\Old : @ = \"again\""}));
}

TEST_F(RegistrarTest, AMalformedScriptFailsAndLeavesTheRegistryAsItWas) {
    // Each starts with a part that would change the registry if it ran.
    const std::string valid = "HKCR { ForceRemove Seeded = s 'changed' }\nHKLM { New }\n";
    const struct {
        const char* why;
        const char* rest;
        int line;
    } cases[] = {
        {"a block left open", "HKCR { Key {\n}", 4},
        {"a brace too many", "HKCR { Key }\n}", 4},
        {"an unknown root", "HKXX { Key }", 3},
        {"a root without its block", "HKCR Key", 3},
        {"a root at the end", "HKCR", 3},
        {"a binary value", "HKCR { Key = b '01' }", 3},
        {"an expandable string", "HKCR { Key = e '%%PATH%%' }", 3},
        {"a type that is quoted", "HKCR { Key = 's' 'x' }", 3},
        {"an unterminated string", "HKCR { Key = s 'open }\n}", 3},
        {"an unknown replacement", "HKCR { Key = s '%NOPE%' }", 3},
        {"a replacement without its closing %", "HKCR { Key = s '%OLEMISC' }", 3},
        {"val without =", "HKCR { Key { val Name s 'x' } }", 3},
        {"val without a name", "HKCR { Key { val = s 'x' } }", 3},
        {"a value missing", "HKCR { Key = s }", 3},
        {"the script ending after =", "HKCR { Key =", 3},
        {"a block without a key", "HKCR { { Key } }", 3},
        {"= without a key", "HKCR { = s 'x' }", 3},
        {"NoRemove without a name", "HKCR { NoRemove }", 3},
        {"ForceRemove before a block", "HKCR { ForceRemove { } }", 3},
        {"an empty key name", "HKCR { '' }", 3},
        {"a number with letters", "HKCR { Key = d '12x' }", 3},
        {"a number too large", "HKCR { Key = d '4294967296' }", 3},
        {"a negative number", "HKCR { Key = d '-1' }", 3},
        {"two values for a key", "HKCR { Key = s 'a' = s 'b' }", 3},
    };
    for (const auto& c : cases) {
        // The previous case's keys are cleared before the seeds are laid again.
        SetUp();
        Put(RegistryRoot::ClassesRoot, "Seeded", "", "seed");
        // Would be lost in either direction: to ForceRemove when registering, and with its parent
        // when unregistering.
        Put(RegistryRoot::ClassesRoot, "Seeded\\Below", "", "seed");
        const Lines before = RegistryListing(TestRegistry());
        const std::string script = valid + c.rest;

        // OLEMISC is supplied here, so a case fails for the reason it names and not for lack of a
        // replacement.
        EXPECT_EQ(Run(script, true, kMiscStatus), DISP_E_EXCEPTION) << c.why;
        EXPECT_EQ(RegistryListing(TestRegistry()), before) << c.why;
        // The removal run has to refuse as well, since the valid first part would delete Seeded.
        EXPECT_EQ(Run(script, false, kMiscStatus), DISP_E_EXCEPTION) << c.why;
        EXPECT_EQ(RegistryListing(TestRegistry()), before) << c.why;

        // Parsing is also tried on its own, to see the message that the HRESULT does not carry.
        std::vector<ScriptEntry> entries;
        std::string error;
        EXPECT_EQ(ParseRegistryScript(script, kMiscStatus, entries, error), DISP_E_EXCEPTION) << c.why;
        // The entries read from the valid first lines must not be handed out, or a caller could
        // run half a script.
        EXPECT_TRUE(entries.empty()) << c.why;
        EXPECT_TRUE(error.starts_with("line " + std::to_string(c.line) + ": ")) << c.why << ": " << error;
    }
}

}  // namespace
}  // namespace tessel
