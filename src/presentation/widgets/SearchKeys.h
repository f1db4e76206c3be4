#pragma once

#include "input/KeyRepeat.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QWidget;

// The keys between a search field and its results, as in any list of suggestions: Down in the field
// goes onto the first result, with the ring (the first row of a list that RowKeys goes through, or the
// first button of a column of results, such as the new bill's medicines), and Up from the first result
// goes back to the field, its text as it was. In a column of results Up and Down go from one button to
// the next, as in a list; a control that uses Up and Down itself (a number field, a drop-down) keeps
// them. A held Up stops on the first result: only a new press leaves for the field. Tab still goes
// through whatever lies between the field and the results.
//
//     SearchKeys::link(m_search, [this] { return m_results; });
//
// `results` gives the results as they stand now (a list, a table, or a widget holding the controls),
// or nullptr while there are none; Down does nothing while they are hidden or empty.
class SearchKeys : public QObject {
    Q_OBJECT
public:
    static void link(QLineEdit* field, std::function<QWidget*()> results);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchKeys(QLineEdit* field, std::function<QWidget*()> results);

    // Onto the first result; false when there is none.
    bool enterResults();
    // The control the keys move in, in the results as they stand: a list of rows, or the buttons of a
    // column, in reading order.
    [[nodiscard]] QList<QWidget*> stops() const;
    void backToField();

    QPointer<QLineEdit> m_field;
    std::function<QWidget*()> m_results;
    KeyRepeat m_up;
};
