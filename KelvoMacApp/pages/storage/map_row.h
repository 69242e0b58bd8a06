#pragma once
// One child of the folder being browsed: check box, kind symbol, name, badge,
// age, share bar and size. A click inspects the node, a double click opens
// it, the context menu reveals, opens and plans it. A path the engine would
// refuse has a disabled box whose tooltip gives the reason.

#include <optional>
#include <string>

#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class CheckBox;

// The folder holding `path`: "/" for a path right below the root.
std::string parentFolder(const std::string& path);

class MapRow : public PaintedButton {
public:
    // A child of the folder browsed opens with a double click; a large file
    // shows the folder holding it under its name and opens nothing.
    enum class Form { child, largeFile };
    static constexpr int childHeight = 36;
    static constexpr int largeFileHeight = 44;

    MapRow(AppContext& context, client::MapNode node, std::uint64_t largest, Form form = Form::child,
           QWidget* parent = nullptr);

    QSize sizeHint() const override { return {640, height()}; }
    QString accessibleValue() const override;
    const client::MapNode& node() const { return node_; }
    const std::optional<std::string>& refusal() const { return refusal_; }
    CheckBox* checkBox() const { return box_; }
    // The context menu's items, built afresh (for the menu and for tests).
    QMenu* makeMenu(QWidget* parent);

protected:
    void paint(QPainter& painter) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppContext& context_;
    Form form_;
    client::MapNode node_;
    std::uint64_t largest_;
    std::optional<std::string> refusal_;
    CheckBox* box_;
};

}  // namespace kelvo::app
