// Merge-result objects: what they copy from their items, how they hang
// together, who owns them, and how a decision shows in the tree views.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "com/guids.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "result/diff_result_item.h"
#include "result/diff_result_loader.h"
#include "support/error_info.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

// The references an object holds, read without changing them.
ULONG References(IUnknown* object) {
    // Release returns the count left after its own decrement, which is the count from before the
    // AddRef. An object with two references goes to three and back, and the answer is 2.
    object->AddRef();
    return object->Release();
}

// An empty short name is not set at all, so the item counts as having none. The caller receives
// ownership and usually passes it on to AddChild.
std::unique_ptr<DiffResultItem> Item(const std::string& shortName, const std::string& tag) {
    auto item = std::make_unique<DiffResultItem>();
    if (!shortName.empty()) item->SetShortName(shortName);
    item->SetTag(tag);
    item->SetXPath("/" + tag);
    return item;
}

// Creates the objects top-down, as the tree nodes do.
void CreateObjects(DiffResultItem& item) {
    // The parent's object has to exist before those of its children, because an object is linked
    // to its parent only while it is being created. A failed assertion leaves just this call, not
    // the test that made it.
    ASSERT_NE(CreateMergeResult(item), nullptr);
    // The recursion suits the small trees here; the test with the very deep tree creates its
    // objects in a loop instead.
    for (const auto& child : item.children()) CreateObjects(*child);
}

std::string NameOf(INodeMergeResult* object) {
    Bstr name;
    EXPECT_EQ(object->GetObjectName(name.Put()), S_OK);
    return name.Utf8();
}

// The returned pointer holds a reference of its own, which matters wherever a test counts
// references while it is alive.
ComPtr<INodeMergeResult> ChildOf(INodeMergeResult* object, LONG index) {
    ComPtr<INodeMergeResult> child;
    EXPECT_EQ(object->GetObjectChildren(index, child.Put()), S_OK);
    return child;
}

// Having no parent is not an error: the call still answers S_OK, and the empty pointer alone says
// that the object is at the top or its parent is gone.
ComPtr<INodeMergeResult> ParentOf(INodeMergeResult* object) {
    ComPtr<INodeMergeResult> parent;
    EXPECT_EQ(object->GetParentMergeResult(parent.Put()), S_OK);
    return parent;
}

using TextMethod = HRESULT (STDMETHODCALLTYPE INodeMergeResult::*)(BSTR*);

// One row per text getter. The getter is a pointer to a member of the interface, so the same three
// test bodies can run against each of them.
struct TextCase {
    const char* method;
    TextMethod read;
    const char* expected;
};

// GoogleTest finds this overload by argument type and prints the method's name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.method; }

class TextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextTest, CopiedFromTheItemAtCreation) {
    DiffResultItem item;
    // The literal is split before the last letter because a hex escape takes in every hex digit
    // that follows, and "e" is one. The bytes are UTF-8 for two non-ASCII letters, so the test
    // also covers the conversion to a BSTR and back.
    item.SetShortName("Gr\xC3\xBC\xC3\x9F" "e");
    item.SetTag("ECUC-CONTAINER-VALUE");
    item.SetXPath("/AUTOSAR/AR-PACKAGES/AR-PACKAGE[1]");
    item.SetTypeInfo("EcucContainerValue");
    item.SetParentInfo("EcucModuleConfigurationValues");
    ZNodeMergeResult* object = CreateMergeResult(item);
    ASSERT_NE(object, nullptr);
    // Each attribute is overwritten after the object was created. A getter that looked into the
    // item instead of its own copy would answer "changed later".
    item.SetShortName("changed later");
    item.SetTag("changed later");
    item.SetXPath("changed later");
    item.SetTypeInfo("changed later");
    item.SetParentInfo("changed later");

    Bstr text;
    EXPECT_EQ((object->*GetParam().read)(text.Put()), S_OK);
    EXPECT_EQ(text.Utf8(), GetParam().expected);
}

// COM also accepts a null BSTR as an empty string, so the length alone would not tell the two
// apart. The getters promise a real, non-null string of length 0.
TEST_P(TextTest, AbsentAttributeIsAnEmptyString) {
    DiffResultItem item;
    ZNodeMergeResult* object = CreateMergeResult(item);
    ASSERT_NE(object, nullptr);
    Bstr text;
    EXPECT_EQ((object->*GetParam().read)(text.Put()), S_OK);
    EXPECT_NE(text.Get(), nullptr);
    EXPECT_EQ(text.Length(), 0u);
}

// S_FALSE is a success code, so a host that tests with SUCCEEDED does not notice the refusal; it
// has to compare with S_OK.
TEST_P(TextTest, NullOutPointerAnswersFalse) {
    DiffResultItem item;
    item.SetShortName("x");
    ZNodeMergeResult* object = CreateMergeResult(item);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ((object->*GetParam().read)(nullptr), S_FALSE);
}

// Five getters times three test bodies give fifteen tests. The expected texts serve only the first
// body, which sets all five attributes on its item.
INSTANTIATE_TEST_SUITE_P(
    Methods, TextTest,
    testing::Values(TextCase{"GetObjectName", &INodeMergeResult::GetObjectName, "Gr\xC3\xBC\xC3\x9F" "e"},
                    TextCase{"GetObjectPath", &INodeMergeResult::GetObjectPath, "/AUTOSAR/AR-PACKAGES/AR-PACKAGE[1]"},
                    TextCase{"GetObjectType", &INodeMergeResult::GetObjectType, "ECUC-CONTAINER-VALUE"},
                    TextCase{"GetObjectTypeInfo", &INodeMergeResult::GetObjectTypeInfo, "EcucContainerValue"},
                    TextCase{"GetParentTypeInfo", &INodeMergeResult::GetParentTypeInfo,
                             "EcucModuleConfigurationValues"}));

// The parent has one child, so index 0 is valid and the null pointer is the only reason for that
// call to be refused. GetParentMergeResult differs from the others: it answers the error code
// E_POINTER instead of S_FALSE.
TEST(MergeResultTest, NonTextNullOutPointers) {
    DiffResultItem parent;
    parent.AddChild(Item("c", "X"));
    CreateObjects(parent);
    ZNodeMergeResult* object = MergeResultOf(parent);
    EXPECT_EQ(object->GetObjectState(nullptr), S_FALSE);
    EXPECT_EQ(object->GetChildCount(nullptr), S_FALSE);
    EXPECT_EQ(object->GetObjectChildren(0, nullptr), S_FALSE);
    EXPECT_EQ(object->GetParentMergeResult(nullptr), E_POINTER);
}

TEST(MergeResultTest, StateStartsAtKeepAndIsReplaced) {
    DiffResultItem item;
    // The start value differs from the keep state of a new object, so the checks can tell an
    // untouched variable from a written one. Without an object, ReadMergeState answers false and
    // writes nothing.
    MergeObjectState state = MergeWorkspaceObject;
    EXPECT_FALSE(ReadMergeState(item, state));
    EXPECT_EQ(state, MergeWorkspaceObject);

    ZNodeMergeResult* object = CreateMergeResult(item);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(ReadMergeState(item, state));
    // Keep is the state of the bare object. The overwrite seen after a tree is built is a decision
    // applied later, not this start value.
    EXPECT_EQ(state, KeepWorkspaceObject);

    object->SetState(OverwriteWorkspaceObject);
    ASSERT_TRUE(ReadMergeState(item, state));
    EXPECT_EQ(state, OverwriteWorkspaceObject);
    // SetState replaces the state as given; the mixed states can be set directly and come back
    // unchanged.
    object->SetState(MergeWorksapceObjectLoaded);
    EXPECT_EQ(object->GetObjectState(&state), S_OK);
    EXPECT_EQ(state, MergeWorksapceObjectLoaded);
}

// Objects are handed out by position, so the order of the children has to be the order of the
// items. Each position is checked for identity with the item's object, for its name and for its
// link back to the parent.
TEST(MergeResultTest, ChildrenInOrderOfCreationWithTheirParent) {
    DiffResultItem root;
    root.SetShortName("root");
    for (const char* name : {"first", "second", "third"}) root.AddChild(Item(name, "X"));
    CreateObjects(root);
    ZNodeMergeResult* object = MergeResultOf(root);

    // No count can be negative, so -1 would reveal a call that reports success without writing its
    // result.
    LONG count = -1;
    ASSERT_EQ(object->GetChildCount(&count), S_OK);
    ASSERT_EQ(count, 3);
    const char* expected[] = {"first", "second", "third"};
    for (LONG i = 0; i < count; ++i) {
        const ComPtr<INodeMergeResult> child = ChildOf(object, i);
        ASSERT_TRUE(child);
        EXPECT_EQ(child.Get(), MergeResultOf(*root.children()[static_cast<std::size_t>(i)]));
        EXPECT_EQ(NameOf(child.Get()), expected[i]);
        EXPECT_EQ(ParentOf(child.Get()).Get(), object);
    }
}

TEST(MergeResultTest, TopLevelObjectHasNoParent) {
    DiffResultItem root;
    ZNodeMergeResult* object = CreateMergeResult(root);
    ASSERT_NE(object, nullptr);
    // Starting from a non-null pointer proves that the call writes null itself when there is no
    // parent, and does not just leave the variable alone.
    INodeMergeResult* parent = object;
    EXPECT_EQ(object->GetParentMergeResult(&parent), S_OK);
    EXPECT_EQ(parent, nullptr);
}

TEST(MergeResultTest, LeafHasNoChildren) {
    DiffResultItem leaf;
    ZNodeMergeResult* object = CreateMergeResult(leaf);
    ASSERT_NE(object, nullptr);
    LONG count = -1;
    EXPECT_EQ(object->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // An index out of range is handled differently from a missing parent: the answer is S_FALSE
    // and the caller's pointer stays as it was. Callers must check the result before using the
    // pointer.
    INodeMergeResult* untouched = object;
    EXPECT_EQ(object->GetObjectChildren(0, &untouched), S_FALSE);
    EXPECT_EQ(untouched, object);
}

class ChildIndexTest : public testing::TestWithParam<LONG> {};

// Two children make 0 and 1 the valid indices. Besides the untouched pointer, the reference count
// is compared before and after, so a refused call cannot leave a reference behind that no one
// would release.
TEST_P(ChildIndexTest, OutsideTheChildrenWritesNothing) {
    DiffResultItem root;
    root.AddChild(Item("a", "X"));
    root.AddChild(Item("b", "X"));
    CreateObjects(root);
    ZNodeMergeResult* object = MergeResultOf(root);
    const ULONG before = References(object);
    INodeMergeResult* untouched = object;
    EXPECT_EQ(object->GetObjectChildren(GetParam(), &untouched), S_FALSE);
    EXPECT_EQ(untouched, object);
    EXPECT_EQ(References(object), before);
}

// 2 is the first index past the end, the place where an off-by-one shows. The two extremes catch a
// comparison that goes wrong through a sign conversion or by adding one to the largest LONG.
INSTANTIATE_TEST_SUITE_P(Indices, ChildIndexTest, testing::Values(-1, 2, 3, LONG{INT_MIN}, LONG{INT_MAX}));

// The objects are created in the wrong order on purpose. The child finds no parent object to
// attach to, and creating the root's object later does not collect it: the child has no parent and
// the root counts 0 children.
TEST(MergeResultTest, ParentItemWithoutObjectLeavesTheObjectUnlinked) {
    DiffResultItem root;
    DiffResultItem& child = root.AddChild(Item("c", "X"));
    ZNodeMergeResult* childObject = CreateMergeResult(child);
    ASSERT_NE(childObject, nullptr);
    EXPECT_FALSE(ParentOf(childObject));
    ZNodeMergeResult* rootObject = CreateMergeResult(root);
    ASSERT_NE(rootObject, nullptr);
    LONG count = -1;
    EXPECT_EQ(rootObject->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

// Creating twice returns the existing object with its state intact. It is not attached to its
// parent again either, so the root still counts one child, not two.
TEST(MergeResultTest, AnItemKeepsTheObjectItHas) {
    DiffResultItem root;
    DiffResultItem& child = root.AddChild(Item("c", "X"));
    CreateObjects(root);
    ZNodeMergeResult* first = MergeResultOf(child);
    first->SetState(OverwriteWorkspaceObject);
    EXPECT_EQ(CreateMergeResult(child), first);
    LONG count = -1;
    EXPECT_EQ(MergeResultOf(root)->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    MergeObjectState state = KeepWorkspaceObject;
    ASSERT_TRUE(ReadMergeState(child, state));
    EXPECT_EQ(state, OverwriteWorkspaceObject);
}

// References run downwards only. The child's link to its parent is not counted, since the root
// stays at 1 with a child attached; a counted link would form a cycle that keeps both objects
// alive.
TEST(MergeResultTest, ReferencesAreCountedAndBalanced) {
    DiffResultItem root;
    DiffResultItem& child = root.AddChild(Item("c", "X"));
    CreateObjects(root);
    ZNodeMergeResult* rootObject = MergeResultOf(root);
    ZNodeMergeResult* childObject = MergeResultOf(child);
    // The item holds the root object; the child has its item and its parent.
    EXPECT_EQ(References(rootObject), 1u);
    EXPECT_EQ(References(childObject), 2u);
    {
        // Each pointer handed out adds one reference: the child goes from 2 to 3 and the root from
        // 1 to 2. The end of the block gives both back.
        const ComPtr<INodeMergeResult> handed = ChildOf(rootObject, 0);
        EXPECT_EQ(References(childObject), 3u);
        const ComPtr<INodeMergeResult> parent = ParentOf(handed.Get());
        EXPECT_EQ(References(rootObject), 2u);
    }
    EXPECT_EQ(References(rootObject), 1u);
    EXPECT_EQ(References(childObject), 2u);
}

TEST(MergeResultTest, QueryInterfaceKeepsOneIdentity) {
    const ComPtr<ZNodeMergeResult> object = ZNodeMergeResult::Create();
    ASSERT_TRUE(object);
    ComPtr<IUnknown> unknown;
    ComPtr<IDispatch> dispatch;
    ComPtr<INodeMergeResult> merge;
    ASSERT_EQ(object.As(IID_IUnknown, unknown), S_OK);
    ASSERT_EQ(object.As(IID_IDispatch, dispatch), S_OK);
    ASSERT_EQ(object.As(IID_INodeMergeResult, merge), S_OK);
    EXPECT_EQ(static_cast<void*>(merge.Get()), static_cast<INodeMergeResult*>(object.Get()));
    ComPtr<IUnknown> again;
    // COM requires that asking any interface of an object for IUnknown gives the same pointer,
    // because hosts compare those pointers to decide whether two interfaces belong to one object.
    ASSERT_EQ(dispatch.As(IID_IUnknown, again), S_OK);
    EXPECT_EQ(again.Get(), unknown.Get());
    // One reference from Create plus one for each of the four successful queries: unknown,
    // dispatch, merge and again.
    EXPECT_EQ(References(object.Get()), 5u);

    // The variable starts non-null because a failed query has to set it to null. The id passed in
    // names a class, not an interface, so it is refused, and the count stays at 5.
    void* other = object.Get();
    EXPECT_EQ(object->QueryInterface(CLSID_NodeMergeResult, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    EXPECT_EQ(References(object.Get()), 5u);
}

// Objects can also be made on their own, without an item to copy from. The getters then answer
// empty strings, just as they do for attributes an item lacks.
TEST(MergeResultTest, ObjectMadeWithoutItemHasNoParent) {
    const ComPtr<ZNodeMergeResult> object = ZNodeMergeResult::Create();
    ASSERT_TRUE(object);
    EXPECT_FALSE(ParentOf(object.Get()));
    EXPECT_EQ(NameOf(object.Get()), "");
}

TEST(MergeResultTest, HostKeepsObjectsAfterTheItemsAreGone) {
    auto root = Item("root", "AR-PACKAGE");
    DiffResultItem& middle = root->AddChild(Item("middle", "ELEMENTS"));
    middle.AddChild(Item("leaf", "X"));
    CreateObjects(*root);
    // At this point the middle object has three references: from its item, from the root's object
    // and from this pointer. The first two go away with the items, which leaves the 1 checked
    // below.
    const ComPtr<INodeMergeResult> kept(MergeResultOf(middle));
    ComPtr<INodeMergeResult> leaf = ChildOf(kept.Get(), 0);
    ASSERT_TRUE(leaf);

    root.reset();
    // The root object went with its item: the middle one is an orphan now.
    EXPECT_EQ(References(kept.Get()), 1u);
    EXPECT_EQ(NameOf(kept.Get()), "middle");
    EXPECT_FALSE(ParentOf(kept.Get()));
    LONG count = -1;
    EXPECT_EQ(kept->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    // The part below the kept object stays whole: middle still owns its child, and the leaf still
    // finds its parent. Only the link up to the destroyed root object has been cut.
    EXPECT_EQ(ChildOf(kept.Get(), 0).Get(), leaf.Get());
    EXPECT_EQ(ParentOf(leaf.Get()).Get(), kept.Get());
    EXPECT_EQ(NameOf(leaf.Get()), "leaf");
}

// A loaded result lets its objects go when it goes, as items made on their
// own do, although its items are otherwise freed without being destroyed.
TEST(MergeResultTest, ObjectsOfLoadedItemsAreReleasedWithTheResult) {
    DiffResultItemList items;
    DiffResultLoader loader{test::TestErrorSource()};
    const std::string path = test::WriteScratchFile("merge-loaded.xml", test::ResultDocument(test::kOnePortComponent));
    ASSERT_EQ(loader.Load(path, &items), S_OK);
    CreateObjects(*items[0]);
    // Follows the last child at each level down to a leaf. The assertion after the loop makes sure
    // this is not the top item, because the count of 3 below includes a reference from a parent
    // object.
    DiffResultItem* leaf = items[0].get();
    while (!leaf->children().empty()) leaf = leaf->children().back().get();
    ASSERT_NE(leaf, items[0].get());
    const ComPtr<INodeMergeResult> kept(MergeResultOf(*leaf));
    // The three references come from the item, the parent's object and this pointer. After the
    // list is cleared only the last is left, so both others were given back.
    EXPECT_EQ(References(kept.Get()), 3u);
    items.clear();
    EXPECT_EQ(References(kept.Get()), 1u);
    EXPECT_FALSE(ParentOf(kept.Get()));
}

// The link upwards works for as long as the parent object lives, whoever keeps it alive. Here it
// is first the host's own pointer that does so, after the items are gone.
TEST(MergeResultTest, ChildOutlivesItsParentObject) {
    auto root = Item("root", "AR-PACKAGE");
    root->AddChild(Item("leaf", "X"));
    CreateObjects(*root);
    const ComPtr<INodeMergeResult> leaf = ChildOf(MergeResultOf(*root), 0);
    ComPtr<INodeMergeResult> parent = ParentOf(leaf.Get());
    ASSERT_TRUE(parent);
    root.reset();
    EXPECT_EQ(ParentOf(leaf.Get()).Get(), parent.Get());
    // This drops the last reference to the parent. Because the child does not own its parent, its
    // link has to be cleared at this moment, or the next call would hand out a pointer to a
    // destroyed object.
    parent.Reset();
    INodeMergeResult* answer = leaf.Get();
    EXPECT_EQ(leaf->GetParentMergeResult(&answer), S_OK);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(NameOf(leaf.Get()), "leaf");
}

// Each object holds the one below it, so releasing the top one sets off a chain of 200001
// releases. Done by nested calls, that could exhaust the stack.
TEST(MergeResultTest, DeepObjectTreesAreReleasedWithoutRecursion) {
    constexpr int depth = 200000;
    auto root = std::make_unique<DiffResultItem>();
    DiffResultItem* tip = root.get();
    ASSERT_NE(CreateMergeResult(*tip), nullptr);
    // Creating each object right after its item is added keeps the top-down order, so every object
    // finds its parent's and the chain is linked without gaps.
    for (int i = 0; i < depth; ++i) {
        tip = &tip->AddChild(std::make_unique<DiffResultItem>());
        ASSERT_NE(CreateMergeResult(*tip), nullptr);
    }
    // This pointer keeps the whole chain of objects alive beyond the items. The items are
    // therefore freed first, on their own, and the objects are released when the pointer goes out
    // of scope.
    const ComPtr<INodeMergeResult> top(MergeResultOf(*root));
    root.reset();
    LONG count = 0;
    EXPECT_EQ(top->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

std::string PathOf(INodeMergeResult* object) {
    Bstr path;
    EXPECT_EQ(object->GetObjectPath(path.Put()), S_OK);
    return path.Utf8();
}

// Each object of a loaded result answers its item's locator, also one of a
// nested item that the host keeps after the result and the objects above it
// are gone.
TEST(MergeResultTest, ObjectsOfLoadedItemsAnswerTheirItemsLocators) {
    constexpr int kDepth = 200;
    DiffResultItemList items;
    DiffResultLoader loader{test::TestErrorSource()};
    const std::string file = test::WriteScratchFile("merge-deep.xml", test::ResultDocument(test::DeepChangedBody(kDepth)));
    ASSERT_EQ(loader.Load(file, &items), S_OK);
    std::vector<DiffResultItem*> chain{items[0].get()};
    while (!chain.back()->children().empty()) chain.push_back(chain.back()->children().front().get());
    // The body has 200 nested elements with a value below the last, which makes 201 items. The
    // loop further down relies on this order, outermost first, to link the objects.
    ASSERT_EQ(chain.size(), static_cast<std::size_t>(kDepth) + 1);
    for (DiffResultItem* item : chain) ASSERT_NE(CreateMergeResult(*item), nullptr);
    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += "/X[./SHORT-NAME=\"E\"]";
    expected += "/V";
    // The levels compared are 0, 1, 100 and 200: the top, its child, the middle (201 / 2) and the
    // innermost item.
    for (const std::size_t level : {std::size_t{0}, std::size_t{1}, chain.size() / 2, chain.size() - 1})
        EXPECT_EQ(PathOf(MergeResultOf(*chain[level])), chain[level]->xpath()) << level;
    EXPECT_EQ(chain.back()->xpath(), expected);
    const ComPtr<INodeMergeResult> leaf(MergeResultOf(*chain.back()));
    items.clear();
    EXPECT_FALSE(ParentOf(leaf.Get()));
    // The full path with its 200 repeated steps is still answered although every object above the
    // leaf is gone, so the answer cannot depend on walking up through the parents.
    EXPECT_EQ(PathOf(leaf.Get()), expected);
}

// Records the row states the decision marks set.
class RecordingTreeView final : public TreeView {
public:
    struct Call {
        HTREEITEM item;
        UINT state;
        UINT mask;
    };

    // Both views of a test write to one shared list, which shows the order of the calls across the
    // two. The pointer to that list has to be set before the first call, since it is used here
    // without a check.
    bool SetItemState(HTREEITEM item, UINT state, UINT mask) override {
        calls.push_back({item, state, mask});
        order->push_back(this);
        return true;
    }

    std::vector<Call> calls;
    std::vector<const TreeView*>* order = nullptr;

    // From here on the overrides only make the class complete. They return neutral values and
    // record nothing; the tests look only at SetItemState.
    bool HasWindow() const override { return false; }
    int Id() const override { return 0; }
    HWND Handle() const override { return nullptr; }
    LRESULT SendInput(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT DefaultProcessing(UINT, WPARAM, LPARAM) override { return 0; }
    void PressAndRelease(UINT, UINT, POINT) override {}
    void SetBounds(int, int, int, int) override {}
    WindowRect Bounds() const override { return {}; }
    int ItemHeight() const override { return 0; }
    int Indent() const override { return 0; }
    int VisibleCount() const override { return 0; }
    void SetImageList(const ImageList&) override {}
    HTREEITEM InsertItem(std::string_view, HTREEITEM, HTREEITEM) override { return nullptr; }
    bool SetItemData(HTREEITEM, LPARAM) override { return false; }
    LPARAM GetItemData(HTREEITEM) const override { return 0; }
    std::string GetItemText(HTREEITEM) const override { return {}; }
    bool SetItemImage(HTREEITEM, int, int) override { return false; }
    int GetItemImage(HTREEITEM) const override { return 0; }
    UINT GetItemState(HTREEITEM, UINT) const override { return 0; }
    bool Expand(HTREEITEM, UINT) override { return false; }
    bool SelectCaret(HTREEITEM) override { return false; }
    bool SetFirstVisible(HTREEITEM) override { return false; }
    HTREEITEM GetNextItem(HTREEITEM, UINT) const override { return nullptr; }
    bool DeleteItem(HTREEITEM) override { return false; }
    bool DeleteAllItems() override { return false; }
    bool SortChildren(HTREEITEM, TreeCompareFunction, LPARAM) override { return false; }
    HTREEITEM HitTest(POINT) const override { return nullptr; }
    std::optional<WindowRect> ItemRect(HTREEITEM, bool) const override { return std::nullopt; }
    void SetRedraw(bool) override {}
    void Invalidate(bool) override {}
    void Update() override {}
    int GetScrollPos(int) const override { return 0; }
    void ScrollTo(int, int) override {}
    void SetScrollPos(int, int, bool) override {}
    void ShowScrollBar(int, bool) override {}
};

// Makes a recognizable handle from a number. The recording view only stores and compares handles,
// so it need not belong to a real row.
HTREEITEM Row(std::intptr_t n) { return reinterpret_cast<HTREEITEM>(n); }

struct DecisionCase {
    MergeObjectState state;
    bool sourceBold;
    bool changeBold;
};

// Prints the number, because two of the cases use values that have no enumerator.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << "state " << static_cast<int>(c.state); }

class DecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, BoldMarksTheChosenSide) {
    const DecisionCase& c = GetParam();
    std::vector<const TreeView*> order;
    RecordingTreeView source;
    RecordingTreeView change;
    source.order = &order;
    change.order = &order;
    ShowDecision(c.state, source, Row(11), change, Row(22));

    // Each view gets exactly one call even when its row is not to be bold. A state of 0 under the
    // bold mask clears a mark left by an earlier decision, and the mask leaves the row's other
    // state bits alone.
    ASSERT_EQ(source.calls.size(), 1u);
    ASSERT_EQ(change.calls.size(), 1u);
    EXPECT_EQ(source.calls[0].item, Row(11));
    EXPECT_EQ(change.calls[0].item, Row(22));
    EXPECT_EQ(source.calls[0].mask, UINT{TVIS_BOLD});
    EXPECT_EQ(change.calls[0].mask, UINT{TVIS_BOLD});
    EXPECT_EQ(source.calls[0].state, c.sourceBold ? UINT{TVIS_BOLD} : 0u);
    EXPECT_EQ(change.calls[0].state, c.changeBold ? UINT{TVIS_BOLD} : 0u);
    EXPECT_EQ(order, (std::vector<const TreeView*>{&source, &change}));
}

// Import is the only state that marks both sides. MergeWorkspaceObject, MergeWorksapceObjectLoaded
// and values outside the enumeration, such as 7 and -1, mark neither.
INSTANTIATE_TEST_SUITE_P(States, DecisionTest,
                         testing::Values(DecisionCase{KeepWorkspaceObject, true, false},
                                         DecisionCase{OverwriteWorkspaceObject, false, true},
                                         DecisionCase{MergeWorkspaceObject, false, false},
                                         DecisionCase{MergeWorkspaceObjectImport, true, true},
                                         DecisionCase{MergeWorksapceObjectLoaded, false, false},
                                         DecisionCase{static_cast<MergeObjectState>(7), false, false},
                                         DecisionCase{static_cast<MergeObjectState>(-1), false, false}));

// One missing row is enough to leave both alone: the import state would make both sides bold, yet
// the existing row 1 or row 2 gets no call either. A pair is thus never marked by halves.
TEST(DecisionTest, RowsMissingFromThePairAreLeftAlone) {
    std::vector<const TreeView*> order;
    RecordingTreeView source;
    RecordingTreeView change;
    source.order = &order;
    change.order = &order;
    ShowDecision(KeepWorkspaceObject, source, nullptr, change, nullptr);
    ShowDecision(MergeWorkspaceObjectImport, source, Row(1), change, nullptr);
    ShowDecision(MergeWorkspaceObjectImport, source, nullptr, change, Row(2));
    EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace tessel
