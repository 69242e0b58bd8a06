#pragma once
// The inspector for a storage map node: its kind, size and files, where it
// is, a note for the kinds the walk could not size, why Kelvo won't move it
// when the engine refuses it, and the Open and plan buttons. The node is
// looked up afresh in the engine's current tree; an id the tree no longer
// holds shows the idle placeholder.

#include <QWidget>

#include <optional>
#include <string_view>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

// The "Note" of a kind the walk could not size by reading; none for the rest.
std::optional<std::string_view> mapKindNote(client::MapNodeKind kind);

class NodeInspector : public QWidget {
public:
    NodeInspector(AppContext& context, QWidget* parent = nullptr);

private:
    void refresh();
    QWidget* build(const client::MapNode& node, const std::optional<std::string>& refusal);

    AppContext& context_;
    Observer observer_;
    QWidget* content_ = nullptr;
};

}  // namespace kelvo::app
