#pragma once
// The "Sidekick" settings tab: the provider new chats use, the model each
// provider uses, the address, model and key of the API provider, and which
// agent programs are installed. Every change goes at once to the Sidekick
// store's verbs, which write it (the key on the model's pool); a key that
// could not be saved says why under the field. Each time it comes on screen
// it asks Ollama, then LM Studio, for their models on the model's pool; an
// answer that arrives after the pane is gone is dropped, and the last answer
// to arrive sets a picker's list. The key is read then too, through the store.

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <map>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "KelvoMacApp/settings/settings_form.h"
#include "KelvoMacApp/shell/app_context.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;

namespace kelvo::app {

class ProgramStatus;
class StyledButton;
class ThemedLabel;

class SidekickSettings : public SettingsForm {
public:
    explicit SidekickSettings(AppContext& context, QWidget* parent = nullptr);

    QComboBox* defaultPicker() const { return defaultPicker_; }
    ThemedLabel* defaultPrivacy() const { return defaultPrivacy_; }
    // `ollama` and `lmstudio` only.
    QComboBox* modelPicker(SidekickProvider provider) const { return local_.at(provider).picker; }
    StyledButton* refreshButton(SidekickProvider provider) const { return local_.at(provider).refresh; }
    // The command-line providers only.
    ProgramStatus* programStatus(SidekickProvider provider) const { return programs_.at(provider).status; }
    // The command-line providers and `custom`.
    QLineEdit* modelField(SidekickProvider provider) const;
    QLineEdit* addressField() const { return address_; }
    QLineEdit* keyField() const { return key_; }
    StyledButton* saveKeyButton() const { return saveKey_; }
    ThemedLabel* keyCaption() const { return keyCaption_; }
    // Why the last save of the key failed; hidden when it did not.
    ThemedLabel* keyProblem() const { return keyProblem_; }

    // Asks the provider's server for its models and shows them when it answers.
    void refresh(SidekickProvider provider);
    // Has the store save the key field's text unchanged; an empty field
    // removes the key.
    void saveKey();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct LocalRow {
        QComboBox* picker = nullptr;
        StyledButton* refresh = nullptr;
        std::vector<std::string> models;
    };
    struct ProgramRow {
        ProgramStatus* status = nullptr;
        QLineEdit* model = nullptr;
    };

    void addDefaultSection();
    void addLocalSection();
    void addProgramsSection();
    void addKeySection();
    void addTamriSection();
    // A row of the section's card: the label, then what the caller adds.
    QHBoxLayout* labelledRow(QWidget* section, QLayout* column, const QString& label);
    QLineEdit* modelEditor(SidekickProvider provider, QWidget* parent);
    void showModels(SidekickProvider provider, std::vector<std::string> models);
    void selectSavedModel(SidekickProvider provider);
    // The default provider, where keys are held and a failed key save.
    void refreshFromStore();

    static QCoro::Task<> refreshLocalServers(QPointer<SidekickSettings> self);
    static QCoro::Task<> refreshTask(QPointer<SidekickSettings> self, SidekickProvider provider);
    static QCoro::Task<> readKey(QPointer<SidekickSettings> self);

    AppContext& context_;
    QComboBox* defaultPicker_ = nullptr;
    ThemedLabel* defaultPrivacy_ = nullptr;
    std::map<SidekickProvider::Value, LocalRow> local_;
    std::map<SidekickProvider::Value, ProgramRow> programs_;
    QLineEdit* address_ = nullptr;
    QLineEdit* customModel_ = nullptr;
    QLineEdit* key_ = nullptr;
    // Set once the person types a key: a late read must not replace it.
    bool keyTyped_ = false;
    StyledButton* saveKey_ = nullptr;
    ThemedLabel* keyCaption_ = nullptr;
    ThemedLabel* keyProblem_ = nullptr;
    Observer observer_;
};

}  // namespace kelvo::app
