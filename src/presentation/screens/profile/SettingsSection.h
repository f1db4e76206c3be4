#pragma once

#include <QList>
#include <QWidget>

class PlainLabel;
class SettingsRow;

// A group of settings rows: the section's label in capitals over a rounded card that holds the
// rows, with thin dividers between them.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    SettingsSection(const QString& title, const QList<SettingsRow*>& rows, QWidget* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] const QList<SettingsRow*>& rows() const { return m_rows; }

private:
    QString m_title;
    PlainLabel* m_label;
    QList<SettingsRow*> m_rows;
};
