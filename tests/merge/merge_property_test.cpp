// The merged file against a model of the two files it merges: random pairs
// of AUTOSAR files, random decisions made as a user makes them in the
// control, and the file the model says the decisions give, compared by
// AUTOSAR identity as tessel diff compares.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/commands/diff_run.h"
#include "compare/autosar_tree.h"
#include "control/diff_view.h"
#include "merge/decision_file.h"
#include "merge/merged_document.h"
#include "support/fixtures.h"
#include "tree/element_type_catalogue.h"
#include "tree/merge_decisions.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

// The side or sides an element is on. As the side argument of Write and Document the same values
// choose the output: kMaster or kModified for one of the two files, kBoth for their merge.
enum class Where { kBoth, kMaster, kModified };

// One element of the pair, or the DEST attribute of a reference.
struct Model {
    std::string tag;
    std::string shortName;
    // A model with values is written as a leaf, one without them as a container of its short name
    // and children. Leaf and Documentation set both values even for an element of one side; Write
    // then uses that side's.
    std::optional<std::string> masterValue;
    std::optional<std::string> modifiedValue;
    // Attributes by name, on either side.
    struct Attribute {
        std::string name;
        // Without a value the attribute is absent from that side, which differs from being there
        // with an empty text.
        std::optional<std::string> master;
        std::optional<std::string> modified;
    };
    std::vector<Attribute> attributes;
    Where where = Where::kBoth;
    std::vector<std::unique_ptr<Model>> children;
    // Not owned. The pointer stays good while the tree lives, because every child has its own
    // allocation and does not move when siblings are added.
    const Model* parent = nullptr;
    std::string path;

    // Side and path are copied from the parent at the time of the call, so a parent's side has to
    // be settled before its children are added. Under /AUTOSAR/AR-PACKAGES, Add("AR-PACKAGE",
    // "P0") gives the path /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME="P0"], the form NodeAt
    // looks up in the result. The reference returned survives later calls of Add.
    Model& Add(std::string childTag, std::string name = {}) {
        auto child = std::make_unique<Model>();
        child->tag = std::move(childTag);
        child->shortName = std::move(name);
        child->parent = this;
        // An element of one side holds only elements of that side.
        child->where = where;
        child->path = path + "/" + child->tag;
        if (!child->shortName.empty()) child->path += "[./SHORT-NAME=\"" + child->shortName + "\"]";
        children.push_back(std::move(child));
        return *children.back();
    }
};

struct Layout {
    std::string indent;
    std::string lineEnd;
};

class PairGenerator {
public:
    // The seed alone decides the pair, so a seed named in a failure message builds the same pair
    // again.
    explicit PairGenerator(unsigned seed) : random_(seed) {}

    std::unique_ptr<Model> Make() {
        auto root = std::make_unique<Model>();
        root->tag = "AUTOSAR";
        root->path = "/AUTOSAR";
        Model& packages = root->Add("AR-PACKAGES");
        // The count is drawn once, in the loop's first part; drawn in the condition it would
        // change from round to round.
        for (int p = 0, packageCount = Count(1, 3); p < packageCount; ++p) {
            Model& package = packages.Add("AR-PACKAGE", "P" + std::to_string(p));
            // Comes before ELEMENTS is added, so that everything below the package inherits its
            // side.
            OneSide(package, 0.1);
            Model& elements = package.Add("ELEMENTS");
            // May be 0, which leaves an ELEMENTS with nothing in it in both files.
            for (int c = 0, componentCount = Count(0, 4); c < componentCount; ++c) {
                Model& component = elements.Add("APPLICATION-SW-COMPONENT-TYPE", "C" + std::to_string(c));
                OneSide(component, 0.2);
                Leaf(component.Add("CATEGORY"), "cat");
                Documentation(component.Add("DESC").Add("L-2"));
                Model& ports = component.Add("PORTS");
                for (int r = 0, portCount = Count(0, 3); r < portCount; ++r) {
                    Model& port = ports.Add("R-PORT-PROTOTYPE", "R" + std::to_string(r));
                    OneSide(port, 0.2);
                    Model& ref = port.Add("REQUIRED-INTERFACE-TREF");
                    Leaf(ref, "/If/I");
                    // Two attributes beside a value: decided apart, they
                    // leave the reference's own decision mixed.
                    ref.attributes.push_back(Attribute("DEST", "SENDER-RECEIVER-INTERFACE", "CLIENT-SERVER-INTERFACE"));
                    ref.attributes.push_back(Attribute("BASE", "Base", "Other"));
                }
            }
        }
        return root;
    }

    std::mt19937& random() { return random_; }

private:
    int Count(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // Leaves an element alone that has inherited one side, since it cannot be on the other without
    // its parent. Otherwise the second draw happens only if the first fails: with p = 0.2 an
    // element is the master's in 20 of 100 cases, the modified file's in 16 and on both sides in
    // 64.
    void OneSide(Model& model, double p) {
        if (model.where != Where::kBoth) return;
        if (Chance(p)) model.where = Where::kMaster;
        else if (Chance(p)) model.where = Where::kModified;
    }

    Model::Attribute Attribute(const char* name, const char* value, const char* changed) {
        Model::Attribute attribute{name, value, value};
        if (Chance(0.2)) attribute.modified = changed;
        // At most one side loses the attribute, so it is always on one of them. A changed value
        // can be dropped again here, which leaves a plain removal.
        if (Chance(0.1)) attribute.master.reset();
        else if (Chance(0.1)) attribute.modified.reset();
        return attribute;
    }

    // Mixed content: text between inline elements, which changes in its
    // text, its elements' text or its elements.
    void Documentation(Model& model) {
        const std::string text = "The door <TT>lock" + std::to_string(Count(0, 9)) + "</TT> controller.";
        model.masterValue = text;
        // Two of the five draws, 3 and 4, leave the text as it is.
        switch (Count(0, 4)) {
        case 0: model.modifiedValue = "The window <TT>lock</TT> controller."; break;
        case 1: model.modifiedValue = "The door <TT>lift</TT> controller."; break;
        case 2: model.modifiedValue = text + " <B>New</B>."; break;
        default: model.modifiedValue = text;
        }
    }

    // The master's number is below 10 and a changed one is 10 to 19, so a change never gives the
    // same text by chance: "cat3" may become "cat14" but not "cat3".
    void Leaf(Model& model, const std::string& value) {
        const std::string text = value + std::to_string(Count(0, 9));
        model.masterValue = text;
        model.modifiedValue = Chance(0.3) ? value + std::to_string(Count(10, 19)) : text;
    }

    std::mt19937 random_;
};

// Whether an element of one side only, or an attribute of it, stands in the
// merged file: the decisions below say so. attribute: empty for the element.
using Stands = std::function<bool(const Model&, const std::string& attribute)>;
// Whether the value or an attribute of an element present on both sides is
// taken from the modified file: the decisions say so.
using Takes = std::function<bool(const Model&, const std::string& attribute)>;

// The text of one side, or of the merge the functions describe.
void Write(const Model& model, Where side, const Layout& layout, int depth, std::string& out, const Stands& stands,
           const Takes& takes) {
    // A model is pushed once to be opened and, if it is a container, once more with close set for
    // its end tag. The stack takes the place of recursion.
    struct Frame {
        const Model* model;
        int depth;
        bool close;
    };
    std::vector<Frame> stack{{&model, depth, false}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const Model& m = *frame.model;
        std::string indent;
        for (int i = 0; i < frame.depth; ++i) indent += layout.indent;
        if (frame.close) {
            out += indent + "</" + m.tag + ">" + layout.lineEnd;
            continue;
        }
        // True only for an element of one side while the merge is written. Such an element and
        // each of its attributes have to pass stands; when one file is written, the side alone
        // decides.
        const bool merged = side == Where::kBoth && m.where != Where::kBoth;
        // Leaving the element out leaves out all it holds, because its children are pushed further
        // down. A merge that is to keep a descendant therefore needs stands to be true for every
        // one-sided element above it.
        if (m.where != Where::kBoth && m.where != side && !(merged && stands(m, {}))) continue;
        // An element only the modified file has can give only that file's value, so takes is asked
        // just for elements on both sides.
        const bool modified = side == Where::kModified || (side == Where::kBoth && m.where == Where::kModified);
        const bool both = m.where == Where::kBoth && side == Where::kBoth;
        const bool takeValue = modified || (both && takes(m, {}));
        const std::optional<std::string>& value = takeValue ? m.modifiedValue : m.masterValue;
        out += indent + "<" + m.tag;
        for (const Model::Attribute& attribute : m.attributes) {
            const std::optional<std::string>& text =
                modified || (both && takes(m, attribute.name)) ? attribute.modified : attribute.master;
            // An attribute missing on the side chosen is left out even if the other side has it:
            // that is how taking a removal, or keeping the master without an addition, shows in
            // the text.
            if (text && (!merged || stands(m, attribute.name))) out += " " + attribute.name + "=\"" + *text + "\"";
        }
        out += ">";
        // A value ends the element on its own line. It is written unescaped, so the inline
        // elements of Documentation come out as markup.
        if (value) {
            out += *value + "</" + m.tag + ">" + layout.lineEnd;
            continue;
        }
        out += layout.lineEnd;
        // The short name has no model of its own, so no function is asked about it; it comes and
        // goes with its element.
        if (!m.shortName.empty()) out += indent + layout.indent + "<SHORT-NAME>" + m.shortName + "</SHORT-NAME>" + layout.lineEnd;
        // Pushed before the children and so popped after the last of them. The children go on in
        // reverse to come off in their order.
        stack.push_back({&m, frame.depth, true});
        for (auto child = m.children.rbegin(); child != m.children.rend(); ++child)
            stack.push_back({child->get(), frame.depth + 1, false});
    }
}

// The two functions may stay empty for one side, where Write never calls them. For kBoth both are
// needed, as calling an empty std::function throws.
std::string Document(const Model& root, Where side, const Layout& layout, const Stands& stands = {},
                     const Takes& takes = {}) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + layout.lineEnd;
    // The two files differ in this comment, outside the root element. A merge is given the
    // master's.
    out += "<!-- " + std::string(side == Where::kModified ? "modified" : "master") + " -->" + layout.lineEnd;
    Write(root, side, layout, 0, out, stands, takes);
    return out;
}

// Whether two AUTOSAR texts have no difference for the comparison.
bool SameForTheComparison(const std::string& a, const std::string& b) {
    compare::TagTable tags;
    compare::AutosarTree first(a, tags);
    compare::AutosarTree second(b, tags);
    // A text that cannot be read counts as different, so a malformed merge fails the check instead
    // of matching another one.
    if (first.Read({}) || second.Read({})) return false;
    // The root's hash stands for the whole document, so layout is no matter here as long as the
    // comparison ignores it.
    return first.Node(first.root()).hash == second.Node(second.root()).hash;
}

// One merge: the pair compared, its result loaded in a development session.
class Merge {
public:
    // Writes both texts to scratch files, has them compared and loads the result into the view.
    // The comparison also fills files_, which Text needs later to write the merge. A failure is
    // not reported here but through loaded(), to be asked before anything else.
    Merge(const std::string& master, const std::string& modified) {
        const std::string masterFile = test::WriteScratchFile("merge-master.arxml", master);
        const std::string modifiedFile = test::WriteScratchFile("merge-modified.arxml", modified);
        result_.emplace(masterFile, modifiedFile, settings_, "tessel merge", &files_);
        // Set before the result is loaded, so that the load already takes place in a development
        // session.
        view_.developmentSession = true;
        // A result without items counts as not loaded, because Text takes the first item without
        // asking.
        loaded_ = SUCCEEDED(view_.DisplayDifferences(result_->fileName())) && !view_.resultItems().empty();
    }

    bool loaded() const { return loaded_; }
    DiffView& view() { return view_; }

    // Merges by the decisions as they stand at the call, so it is called after they are made. The
    // pieces handed to the callback are joined in order; returning true asks for the next. A merge
    // that is not written fails the test and gives no text.
    std::optional<std::string> Text() {
        const compare::CompareOptions options = cli::CompareOptionsOf(settings_);
        std::string text;
        merge::MergeCounts counts;
        const merge::MergeOutcome outcome = merge::MergeDocuments(
            files_, options.difference, *view_.resultItems().front(),
            [&text](std::string_view piece) {
                text.append(piece);
                return true;
            },
            counts);
        EXPECT_EQ(outcome, merge::MergeOutcome::kWritten);
        if (outcome != merge::MergeOutcome::kWritten) return std::nullopt;
        return text;
    }

    // The decision state of the element at path; Keep when the result has
    // no such element.
    MergeObjectState StateAt(const std::string& path) const {
        // An element equal on both sides may have no node. Keep then means the master's value,
        // which is the same as the modified file's, so the fallback does not change what is
        // expected.
        const DiffTreeNode* node = NodeAt(path);
        MergeObjectState state = KeepWorkspaceObject;
        if (node != nullptr) GetMergeState(*node, state);
        return state;
    }

    // Searches the whole tree for the exact path and gives null if no node has it. An attribute's
    // path is its element's with "/" and its name, such as ".../REQUIRED-INTERFACE-TREF/DEST".
    DiffTreeNode* NodeAt(const std::string& path) const {
        std::vector<DiffTreeNode*> stack{view_.rootNode()};
        while (!stack.empty()) {
            DiffTreeNode* node = stack.back();
            stack.pop_back();
            // The view's root may be null, and is then skipped like an empty tree.
            if (node == nullptr) continue;
            if (node->item().xpath() == path) return node;
            for (const auto& child : node->children()) stack.push_back(&*child);
        }
        return nullptr;
    }

private:
    cli::DiffSettings settings_;
    compare::ComparedFiles files_;
    // Declared after settings_ and files_, which its constructor is given, so that both exist
    // before it and outlive it.
    std::optional<cli::TemporaryResult> result_;
    DiffView view_;
    bool loaded_ = false;
};

// For an element on both sides, merge-import takes the modified file's value as overwrite does;
// keep and merge-loaded leave the master's.
bool TakesModified(MergeObjectState state) {
    return state == OverwriteWorkspaceObject || state == MergeWorkspaceObjectImport;
}

// Only the plain opposite decision removes an element of one side: overwrite for the master's,
// keep for the modified file's. With either merge state it stands, whichever side it is from.
bool OwnSide(MergeObjectState state, Where where) {
    return where == Where::kMaster ? state != OverwriteWorkspaceObject : state != KeepWorkspaceObject;
}

// The expected merge of what the view's decisions say.
std::string Expected(const Model& root, Merge& merge, const Layout& layout) {
    // An attribute is judged by its own state alone. An element also stands if anything below it
    // does, since a descendant cannot be written without what holds it: an added port decided
    // overwrite brings in its added component even if that says keep.
    const Stands stands = [&merge](const Model& model, const std::string& attribute) {
        if (!attribute.empty()) return OwnSide(merge.StateAt(model.path + "/" + attribute), model.where);
        std::vector<const Model*> stack{&model};
        while (!stack.empty()) {
            const Model* m = stack.back();
            stack.pop_back();
            // Every descendant of a one-sided element is on the same side, so the side of the
            // element asked about serves for all of them.
            if (OwnSide(merge.StateAt(m->path), model.where)) return true;
            for (const auto& child : m->children) stack.push_back(child.get());
        }
        return false;
    };
    const Takes takes = [&merge](const Model& model, const std::string& attribute) {
        return TakesModified(merge.StateAt(attribute.empty() ? model.path : model.path + "/" + attribute));
    };
    return Document(root, Where::kBoth, layout, stands, takes);
}

// The order depends on nothing but the tree, so an index drawn from a seeded generator always
// picks the same model.
void AllModels(Model& root, std::vector<Model*>& models) {
    std::vector<Model*> stack{&root};
    while (!stack.empty()) {
        Model* model = stack.back();
        stack.pop_back();
        models.push_back(model);
        for (const auto& child : model->children) stack.push_back(child.get());
    }
}

// The first indent character and the line end together tell the three apart: blanks with LF, tabs
// with LF, blanks with CRLF. The layout check of the random decisions rests on this.
const Layout kLayouts[] = {{"  ", "\n"}, {"\t", "\n"}, {"    ", "\r\n"}};

struct GeneratedPair {
    std::unique_ptr<Model> model;
    Layout masterLayout;
    Layout modifiedLayout;
    std::string master;
    std::string modified;
};

// The two layouts run at different speeds, so each nine seeds in a row starting at 0 pair every
// master layout with every modified one. Seeds 0, 3 and 6 share the master layout 0 and have the
// modified layouts 1, 2 and 0.
GeneratedPair MakeRun(unsigned seed) {
    PairGenerator generator(seed);
    GeneratedPair run;
    run.model = generator.Make();
    run.masterLayout = kLayouts[seed % 3];
    run.modifiedLayout = kLayouts[(seed / 3 + 1) % 3];
    run.master = Document(*run.model, Where::kMaster, run.masterLayout);
    run.modified = Document(*run.model, Where::kModified, run.modifiedLayout);
    return run;
}

constexpr unsigned kSeeds = 100;

// The check on every generated pair, its comparison loaded for decisions.
void ForEveryPair(const std::function<void(unsigned seed, GeneratedPair& run, Merge& merge)>& check) {
    // Each seed gets a pair and a view of its own, so no decision carries over to the next.
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        GeneratedPair run = MakeRun(seed);
        Merge merge(run.master, run.modified);
        ASSERT_TRUE(merge.loaded()) << "seed " << seed;
        check(seed, run, merge);
        // A failed ASSERT inside check leaves only the lambda, so the loop has to look for
        // failures itself. It stops at the first failing seed, whose documents are then the only
        // ones printed.
        if (testing::Test::HasFailure()) return;
    }
}

// Objects decided one after another, as k and o on selected rows.
void DecideAtRandom(unsigned seed, GeneratedPair& run, Merge& merge) {
    std::vector<Model*> models;
    AllModels(*run.model, models);
    // A generator of its own, seeded alike, keeps the decisions independent of how many numbers
    // the making of the pair used up.
    std::mt19937 random(seed);
    for (int i = 0; i < 12; ++i) {
        const Model* model = models[std::uniform_int_distribution<std::size_t>(0, models.size() - 1)(random)];
        // One choice more than there are attributes, the last meaning the element itself. For a
        // reference, 0 is DEST, 1 is BASE and 2 the reference.
        const std::size_t pick = random() % (model->attributes.size() + 1);
        const std::string path =
            pick == model->attributes.size() ? model->path : model->path + "/" + model->attributes[pick].name;
        DiffTreeNode* node = merge.NodeAt(path);
        // The object drawn may have no node to decide on. It is passed over and not drawn again,
        // so fewer than twelve decisions may be made.
        if (node == nullptr) continue;
        const MergeObjectState state = random() % 2 == 0 ? KeepWorkspaceObject : OverwriteWorkspaceObject;
        // The decision goes down to all below the node first, then the parents are brought in line
        // with their children. A later draw may hit a node above or below an earlier one and
        // override it.
        SetDecision(*node, state, DecisionScope::kRecursive);
        UpdateParentDecision(*node);
    }
}

TEST(MergePropertyTest, OverwriteAllGivesNoDifferenceToTheModifiedFile) {
    ForEveryPair([](unsigned seed, GeneratedPair& run, Merge& merge) {
        merge.view().DecideAll(OverwriteWorkspaceObject);
        // The merge keeps the master's layout, so it is compared by content with the modified file
        // and not byte by byte.
        const std::optional<std::string> text = merge.Text();
        ASSERT_TRUE(text);
        EXPECT_TRUE(SameForTheComparison(*text, run.modified)) << "seed " << seed << "\n" << *text;
    });
}

TEST(MergePropertyTest, KeepAllDiffersFromTheMasterOnlyByTheAddedAndRemovedFirstLevelObjects) {
    ForEveryPair([](unsigned seed, GeneratedPair& run, Merge& merge) {
        // Keep for all does not reach the first-level objects of one side: these are still
        // expected as if overwritten, which the functions below describe.
        merge.view().DecideAll(KeepWorkspaceObject);
        const std::optional<std::string> text = merge.Text();
        ASSERT_TRUE(text);
        // The master with its first-level objects of one side overwritten:
        // added ones in with all they hold and whatever holds them, removed
        // ones gone.
        const auto firstLevel = [](const Model& model) {
            return model.where != Where::kBoth && ElementTypeCatalogue::IsFirstLevelObjectType(model.tag);
        };
        const Stands stands = [&firstLevel](const Model& model, const std::string& attribute) {
            // The nearest first-level object of one side, the model itself or one above it,
            // settles the matter: all that belongs to an added one comes in, all of a removed one
            // goes.
            for (const Model* m = &model; m != nullptr; m = m->parent)
                if (firstLevel(*m)) return model.where == Where::kModified;
            // An element that holds one comes in with none of its own.
            if (model.where == Where::kMaster || !attribute.empty()) return model.where == Where::kMaster;
            std::vector<const Model*> below{&model};
            while (!below.empty()) {
                const Model* m = below.back();
                below.pop_back();
                if (firstLevel(*m)) return true;
                for (const auto& child : m->children) below.push_back(child.get());
            }
            return false;
        };
        // The last function never takes the modified file's value, so what is on both sides keeps
        // the master's values and attributes.
        const std::string expected =
            Document(*run.model, Where::kBoth, run.masterLayout, stands, [](const Model&, const std::string&) { return false; });
        EXPECT_TRUE(SameForTheComparison(*text, expected))
            << "seed " << seed << "\nmerged:\n" << *text << "\nexpected:\n" << expected;
    });
}

TEST(MergePropertyTest, RandomDecisionsGiveWhatTheyDecide) {
    ForEveryPair([](unsigned seed, GeneratedPair& run, Merge& merge) {
        DecideAtRandom(seed, run, merge);
        const std::optional<std::string> text = merge.Text();
        ASSERT_TRUE(text);
        // The expected text is made from the states the view ends up with, not from the draws, so
        // it covers what the recursion and the update of the parents did to other nodes.
        const std::string expected = Expected(*run.model, merge, run.masterLayout);
        EXPECT_TRUE(SameForTheComparison(*text, expected))
            << "seed " << seed << "\nmerged:\n" << *text << "\nexpected:\n" << expected;
        // The master's layout throughout: its indent and its line ends.
        const char indent = run.masterLayout.indent[0];
        const bool crlf = run.masterLayout.lineEnd == "\r\n";
        for (std::size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 1)) {
            // Both directions are checked: each LF has a CR before it if the master uses CRLF, and
            // none has one if it does not.
            ASSERT_EQ(at > 0 && (*text)[at - 1] == '\r', crlf) << "seed " << seed << " at " << at;
            const std::size_t content = text->find_first_not_of(" \t", at + 1);
            // After the last line end the search finds nothing and content is npos, so the text's
            // size has to bound the loop as well.
            for (std::size_t i = at + 1; i < content && i < text->size(); ++i)
                ASSERT_EQ((*text)[i], indent) << "seed " << seed << " at " << i << "\n" << *text;
        }
    });
}

// The decision file written from the decisions made and read into a fresh
// view of the same comparison gives the same merged file.
TEST(MergePropertyTest, TheDecisionFileOfDecisionsGivesWhatTheyGave) {
    ForEveryPair([](unsigned seed, GeneratedPair& run, Merge& merge) {
        DecideAtRandom(seed, run, merge);
        ComPtr<INodeMergeResult> root;
        ASSERT_TRUE(merge.view().GetMergeResult(root.Put()));
        const std::string decisions = merge::DecisionText(*root.Get());
        // Built from the same two texts, so its nodes match those the decisions were written from,
        // while none of the random decisions has been made in it.
        Merge again(run.master, run.modified);
        ASSERT_TRUE(again.loaded());
        std::vector<merge::DecisionLine> lines;
        merge::DecisionError error;
        ASSERT_TRUE(merge::ReadDecisions(decisions, lines, error)) << error.line << ": " << error.message;
        ASSERT_TRUE(merge::ApplyDecisions(lines, *again.view().resultItems().front(), error))
            << error.line << ": " << error.message << "\n" << decisions;
        // Compared byte by byte, layout included, unlike the checks that go by the comparison's
        // hashes.
        EXPECT_EQ(again.Text(), merge.Text()) << "seed " << seed << "\n" << decisions;
    });
}

TEST(MergePropertyTest, NothingTakenLeavesTheMastersBytes) {
    ForEveryPair([](unsigned seed, GeneratedPair& run, Merge& merge) {
        // Every state kept, the first-level objects of one side too.
        std::vector<DiffTreeNode*> stack{merge.view().rootNode()};
        while (!stack.empty()) {
            DiffTreeNode* node = stack.back();
            stack.pop_back();
            if (ZNodeMergeResult* object = MergeResultOf(node->item())) object->SetState(KeepWorkspaceObject);
            for (const auto& child : node->children()) stack.push_back(&*child);
        }
        // With nothing taken even the comment above the root and the line ends have to be the
        // master's, so the bytes are compared.
        EXPECT_EQ(merge.Text(), run.master) << "seed " << seed;
    });
}

}  // namespace
}  // namespace tessel
