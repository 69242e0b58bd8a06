#pragma once
// The chat list's rows, one per chat in the assistant's order: the title,
// the provider, when it last changed, whether it is the current chat and
// whether its run is going. `update` follows the chats with row removals,
// moves, inserts and dataChanged (never a reset), so the scroll survives a
// new chat or a deletion. The age is written at each read against the
// clock, so a repaint shows it as of now. Screen readers read the title as a
// row's name and "provider · age" as its description.


#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/model/sidekick/sidekick_thread.h"
#include "platform/desktop/clock.h"

#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {

struct ThreadRow {
    kit::UUID id;
    std::string title;
    SidekickProvider provider = SidekickProvider::apple;
    std::chrono::system_clock::time_point updatedAt{};
    bool selected = false;  // the current chat
    bool working = false;   // its run is going

    bool operator==(const ThreadRow&) const = default;
};

std::vector<ThreadRow> threadRows(const std::vector<SidekickThread>& threads, const std::optional<kit::UUID>& currentID,
                                  const std::optional<kit::UUID>& workingThread);

class ThreadRows : public KeyedListModel<ThreadRow> {
public:
    enum Role {
        detailRole = Qt::UserRole + 1,  // "provider · age"
        providerRole,                   // the provider's title
        ageRole,                        // "yesterday"
        selectedRole,
        workingRole,
    };

    explicit ThreadRows(const platform::Clock& clock, QObject* parent = nullptr);

    void update(std::vector<ThreadRow> rows);
    QVariant data(const QModelIndex& index, int role) const override;
    // The row of the running chat, or -1.
    int workingRow() const;

private:
    const platform::Clock& clock_;
};

}  // namespace kelvo::app
