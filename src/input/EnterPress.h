#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;

// Return and the keypad's Enter press the focused button as Space does: a kit button, a chip, a link,
// a search result, a tile or a dialog's button. A chemist who reaches a control with Tab presses Enter.
// The button goes down on the press and acts on the release, as with Space, so a held key acts once.
// Text fields keep their own Enter (a search's submit, a barcode look-up, signing in): the key goes to
// them as before. Installed once on the application.
class EnterPress : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The button that went down on an Enter, waiting for the key's release.
    QPointer<QAbstractButton> m_down;
};
