#pragma once

#include "core/Json.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QFrame;
class QLineEdit;
class QListView;

// The catalogue entries offered under the name field, one row each (name over "maker · pack size").
class SuggestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(std::vector<Json> entries);
    [[nodiscard]] const Json& entry(int row) const { return m_entries.at(size_t(row)); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Json> m_entries;
};

// Catalogue name suggestions for a line edit: each edit of at least two characters (trimmed) asks
// `search` once the typing has paused for 250 ms; a newer text cancels the pending pause and drops an
// older answer still on its way. The options show in a list just below the field, as wide as it and at
// most 260 px high, white with rounded corners and a shadow. A click on a row, or Enter in the field,
// takes the highlighted row (the first one until the arrows move it); Escape closes the list. The list
// never takes the keyboard focus, so typing goes on in the field. It stays under the field when the
// form scrolls or the window changes size, hides while the field is scrolled out of sight and comes
// back with it.
//
//     auto* suggest = new NameSuggestField(nameEdit, [&](QString t) { return catalog.search(t); }, form);
//     connect(suggest, &NameSuggestField::chosen, form, &Form::onNameSelected);
class NameSuggestField : public QObject {
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<std::vector<Json>>(QString text)>;

    static constexpr int kMinimumLength = 2;
    static constexpr int kPauseMs = 250;
    static constexpr int kMaxHeight = 260;
    static constexpr int kRowHeight = 52;

    NameSuggestField(QLineEdit* edit, Search search, QObject* parent = nullptr);
    ~NameSuggestField() override;

    [[nodiscard]] bool isPopupShown() const;
    [[nodiscard]] QListView* list() const { return m_list; }
    [[nodiscard]] QFrame* popup() const { return m_popup; }
    [[nodiscard]] bool isPausing() const { return m_pause.isActive(); }
    void hidePopup();

Q_SIGNALS:
    // A row was taken; the field already holds its name.
    void chosen(const Json& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(const QString& text);
    QCoro::Task<> ask(QString text, quint64 generation);
    void choose(int row);
    void showPopup();
    // Puts the open list under the field, or hides it while the field is out of sight.
    void place();
    [[nodiscard]] bool fieldInSight() const;
    void watchAncestors();

    // The field, and a guard that tells whether it still exists (a QPointer<QObject>: the field may be
    // half destroyed when its last events arrive).
    QLineEdit* m_edit;
    QPointer<QObject> m_editAlive;
    Search m_search;
    QTimer m_pause;
    QString m_pending;
    quint64 m_generation = 0;
    SuggestionModel m_model;
    QPointer<QFrame> m_popup;
    QListView* m_list = nullptr;
    // The options are open (they may be out of sight with the field).
    bool m_open = false;
};
