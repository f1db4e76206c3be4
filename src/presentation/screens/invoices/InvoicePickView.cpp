/*
 * Builds the scan screen's first page and switches its notices on and off. The constructor lays
 * out one column: an intro notice, an offline notice with a reconnect button, an error notice with
 * a retry button, the button that picks a bill, tips and a bottom stretch. All later changes come
 * through display, which the screen calls with a Shown value. The constructor ends with a call to
 * display on a default Shown, so the page starts with both notices hidden and the pick button
 * live.
 */
#include "presentation/screens/invoices/InvoicePickView.h"

#include "presentation/screens/invoices/ScanNotice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppTheme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns an unparented widget; adding it to the page's layout gives it a parent.
QWidget* tipsBox() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("scanTips"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 8, 4, 0);
    column->setSpacing(8);
    column->addWidget(new PlainLabel(QStringLiteral("Tips"), AppTheme::body(AppTheme::ink, 15, 700)));
    // The tips are fixed text; each becomes its own wrapping label prefixed with a bullet.
    const QString tips[] = {
        QStringLiteral("Lay the bill flat in good light, with the whole page in the photo."),
        QStringLiteral("One invoice per scan. For a bill with several pages, use its PDF."),
        QStringLiteral("Nothing is added until you check the items and tap Add."),
    };
    for (const QString& tip : tips) {
        auto* line = new PlainLabel(QStringLiteral("•  ") + tip, AppTheme::body(AppTheme::muted, 14, 500));
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return box;
}

} // namespace

InvoicePickView::InvoicePickView(Actions actions, QWidget* parent)
    : QScrollArea(parent)
    , m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("pickView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // With horizontal scrolling off and a resizable widget, the column takes the view's width, so
    // wrapped labels fold instead of running sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pickColumn"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(14);

    column->addWidget(new ScanNotice(
        ScanNotice::dark(), QStringLiteral("Add stock from a supplier bill"),
        QStringLiteral(
            "Photograph the purchase invoice or pick a PDF. Quillora reads the medicines, batches, "
            "expiry dates and rates; you check every item before anything is added.")));

    // Created before the offline notice because the notice is built around it as its action.
    m_reconnect = new QPushButton(QStringLiteral("Try again"));
    m_reconnect->setObjectName(QStringLiteral("offlineTryAgain"));
    m_reconnect->setProperty("kind", QStringLiteral("text"));
    m_reconnect->setCursor(Qt::PointingHandCursor);
    // Checks the callback first, so a screen that leaves reconnect empty gets a button that does
    // nothing.
    connect(m_reconnect, &QPushButton::clicked, this, [this] {
        if (m_actions.reconnect)
            m_actions.reconnect();
    });
    m_offline = new ScanNotice(
        ScanNotice::offline(), QStringLiteral("You're offline"),
        QStringLiteral("Reading an invoice needs an internet connection. Connect, then try again."),
        m_reconnect);
    m_offline->setObjectName(QStringLiteral("offlineNotice"));
    column->addWidget(m_offline);

    // The retry button is handed the retryScan callback directly.
    m_retry = new PrimaryButton(QStringLiteral("Try again"), m_actions.retryScan, Glyph::Refresh);
    m_retry->setObjectName(QStringLiteral("retryScan"));
    m_error = new ScanNotice(ScanNotice::error(), QStringLiteral("Couldn't read the invoice"), {}, m_retry);
    m_error->setObjectName(QStringLiteral("errorNotice"));
    column->addWidget(m_error);

    // The last argument, true, is passed only to this button, not to the retry button.
    m_choose =
        new PrimaryButton(QStringLiteral("Choose a photo or PDF"), m_actions.choose, Glyph::UploadFile, true);
    m_choose->setObjectName(QStringLiteral("choosePhoto"));
    column->addWidget(m_choose);
    column->addWidget(tipsBox());
    // The stretch keeps the column packed at the top when the page is taller than its content.
    column->addStretch(1);
    setWidget(page);
    // Puts the widgets into the default state: nothing offline, no error.
    display({});
}

void InvoicePickView::display(const Shown& shown) {
    m_offline->setVisible(shown.offline);
    // Try again is disabled while a sync is running, so the same reconnect cannot be started
    // twice.
    m_reconnect->setEnabled(!shown.syncing);
    // An error that came from being offline stays hidden. Example: error "No connection" with
    // failedOffline true shows neither the error notice nor its retry button, only the offline
    // notice when offline is set.
    const bool error = shown.error && !shown.failedOffline;
    m_error->setVisible(error);
    // The text changes only while the notice is visible; a hidden notice keeps its last sentence.
    if (error)
        m_error->setText(*shown.error);
    // The retry button needs both a visible error and permission to retry.
    m_retry->setVisible(error && shown.canRetry);
    // Offline, the button gets an empty callback instead of choose; each call sets one or the
    // other, so coming back online gives choose back.
    m_choose->setOnPressed(shown.offline ? std::function<void()>() : m_actions.choose);
}
