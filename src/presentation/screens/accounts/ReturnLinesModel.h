#pragma once

#include <QAbstractListModel>

class ReturnDraft;

// The lines of a return draft for a list view: one row per line, in the document's order. The draft
// belongs to the return screen, which tells the model of each quantity it changed (lineChanged).
class ReturnLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    ReturnLinesModel(const ReturnDraft& draft, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    [[nodiscard]] const ReturnDraft& draft() const { return m_draft; }
    void lineChanged(int row);
    void allChanged();

private:
    const ReturnDraft& m_draft;
};
