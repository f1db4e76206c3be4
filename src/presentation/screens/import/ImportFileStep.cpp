/*
 * Builds the first wizard page from top to bottom: an intro card with an upload badge, a title and
 * a short explanation, then a card of four points about the files the import accepts, then a
 * hidden error notice, with a stretch below them. The page reads the wizard only through error().
 * refresh() shows the notice with that text when an error is present and hides it otherwise, so
 * the wizard can call refresh() after a file fails to read.
 */
#include "presentation/screens/import/ImportFileStep.h"

#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

ImportFileStep::ImportFileStep(const ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent)
    , m_wizard(wizard)
    , m_error(new WizardNotice(Glyph::Error, AppTheme::danger, QString())) {
    setObjectName(QStringLiteral("fileStep"));

    auto* introColumn = new QVBoxLayout;
    auto* intro = wizardBox(introColumn, 8);
    auto* badge = new QLabel;
    badge->setFixedSize(48, 48);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(Glyph::UploadFile, AppTheme::text(AppTheme::brand), 26, 2.0));
    // The badge background is the brand green at alpha 26 of 255, about a tenth, behind a 26 px
    // glyph.
    badge->setStyleSheet(QStringLiteral("background: rgba(0, 112, 86, 26); border-radius: 14px;"));
    introColumn->addWidget(badge);
    introColumn->addSpacing(4);
    auto* title = new PlainLabel(QStringLiteral("Bring in your stock from a spreadsheet"),
                                 AppTheme::display(AppTheme::ink, 20));
    title->setWordWrap(true);
    introColumn->addWidget(title);
    auto* text = new PlainLabel(
        QStringLiteral("Use the stock list from your old billing software, a distributor's file or your own "
                       "Excel sheet. You match the columns and check every row before anything is saved."),
        AppTheme::body(AppTheme::muted, 14, 500));
    text->setWordWrap(true);
    introColumn->addWidget(text);
    CardSurface* introPanel = wizardPanel(intro, 20);
    introPanel->setObjectName(QStringLiteral("introPanel"));
    column()->addWidget(introPanel);

    auto* pointsColumn = new QVBoxLayout;
    auto* points = wizardBox(pointsColumn, 0);
    pointsColumn->addWidget(
        wizardPoint(Glyph::Description, QStringLiteral("Excel (.xlsx) or CSV files"), false));
    pointsColumn->addWidget(wizardPoint(
        Glyph::Rule, QStringLiteral("Each row needs a medicine name, quantity and expiry date"), false));
    pointsColumn->addWidget(wizardPoint(
        Glyph::AutoAwesome,
        QStringLiteral(
            "Columns like Item Name, Batch, Exp, Qty, MRP, Rate, Pack and Mfr are matched for you"),
        false));
    pointsColumn->addWidget(
        wizardPoint(Glyph::CloudSync, QStringLiteral("Imported stock syncs to all your devices"), true));
    CardSurface* pointsPanel = wizardPanel(points, 20);
    pointsPanel->setObjectName(QStringLiteral("pointsPanel"));
    column()->addWidget(pointsPanel);

    m_error->setObjectName(QStringLiteral("fileError"));
    column()->addWidget(m_error);
    // The stretch keeps both cards and the notice at the top when the page is taller than they
    // are.
    column()->addStretch(1);
    // Running refresh() here means a wizard that already holds an error shows it as soon as the
    // page is built.
    refresh();
}

void ImportFileStep::refresh() {
    const std::optional<QString>& error = m_wizard.error();
    // While hidden, the notice keeps its last text, because the text is only replaced when an
    // error is present.
    m_error->setVisible(error.has_value());
    if (error)
        m_error->setText(*error);
}
