/*
 * Lets a script drive a control without knowing how it was reached. DirectTarget asks the C++ view
 * for everything, while WindowTarget works on wrappers attached to windows that already exist.
 * Both own their site, and with it the control's lifetime, and both reduce a row's colours to the
 * same PaintColours.
 */
#include "cli/hosting/script_target.h"

#include <utility>

#include "control/diff_view.h"

namespace tessel::cli {
namespace {

class DirectTarget final : public ScriptTarget {
public:
    explicit DirectTarget(std::unique_ptr<DirectSite> site) : site_(std::move(site)) {}

    IUnknown& Control() override { return site_->Control(); }
    // The trees, the window and the colours are fetched from the view on each call; nothing is
    // cached beside the site.
    TreeView& SourceTree() override { return *view().sourceTree(); }
    TreeView& ChangeTree() override { return *view().changeTree(); }
    const HostWindow& Window() override { return *view().window(); }

    std::optional<PaintColours> ColoursOf(const TreeView& tree, HTREEITEM row) override {
        // The view tells its two trees apart by their window id, so the tree passed in must be one
        // of its own.
        const std::optional<RowColours> colours = view().RowColoursOf(tree.Id(), row);
        if (!colours) return std::nullopt;
        return PaintColours{colours->text, colours->background};
    }

    bool Resize(int width, int height) override { return site_->Resize(width, height); }
    DiffView* DirectView() override { return &view(); }

private:
    DiffView& view() { return site_->control().view(); }

    std::unique_ptr<DirectSite> site_;
};

class WindowTarget final : public ScriptTarget {
public:
    WindowTarget(std::unique_ptr<ControlSite> site, std::unique_ptr<HostWindow> window,
                 std::unique_ptr<TreeView> source, std::unique_ptr<TreeView> change)
        : site_(std::move(site)), window_(std::move(window)), source_(std::move(source)), change_(std::move(change)) {}

    IUnknown& Control() override { return site_->Control(); }
    TreeView& SourceTree() override { return *source_; }
    TreeView& ChangeTree() override { return *change_; }
    const HostWindow& Window() override { return *window_; }

    std::optional<PaintColours> ColoursOf(const TreeView& tree, HTREEITEM row) override {
        // Asks through the tree's custom draw rather than the view, which cannot be reached from
        // here. An empty answer is passed on as such, so callers see no difference between the two
        // targets.
        const std::optional<TreeCustomDraw> draw = AskRowColours(tree, row);
        if (!draw) return std::nullopt;
        return PaintColours{draw->textColour, draw->backgroundColour};
    }

    bool Resize(int width, int height) override { return site_->Resize(width, height); }

private:
    // The wrappers go before the control that made their windows.
    std::unique_ptr<ControlSite> site_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<TreeView> source_;
    std::unique_ptr<TreeView> change_;
};

}  // namespace

std::unique_ptr<ScriptTarget> MakeDirectTarget(std::unique_ptr<DirectSite> site) {
    if (!site) return nullptr;
    return std::make_unique<DirectTarget>(std::move(site));
}

std::unique_ptr<ScriptTarget> MakeWindowTarget(std::unique_ptr<ControlSite> site) {
    if (!site) return nullptr;
    // Read before the site is moved into the target below, after which this pointer is null.
    HWND window = site->Window();
    std::unique_ptr<HostWindow> attached = HostWindow::Attach(window);
    std::unique_ptr<TreeView> source = TreeView::AttachChild(window, DiffView::kSourceTreeId);
    std::unique_ptr<TreeView> change = TreeView::AttachChild(window, DiffView::kChangeTreeId);
    // All three wrappers are needed, since the accessors dereference them unchecked. Returning
    // here also destroys the site, which this function has taken over.
    if (!attached || !source || !change) return nullptr;
    return std::make_unique<WindowTarget>(std::move(site), std::move(attached), std::move(source), std::move(change));
}

}  // namespace tessel::cli
