/*
 * Builds the phone dashboard from a HomeModel and HomeActions. It shows a header block, then a
 * body holding the DashboardSummary, the business section and every problem row as a MedicineTile.
 * The header holds the greeting, an optional sync badge, the profile button, the search box and
 * New bill. The summary is kept in m_summary because paintEvent draws the navy shape from its
 * position. That shape ends kOverlap pixels below the summary's top, so the cards sit across its
 * lower edge.
 */
#include "presentation/screens/home/PhoneHome.h"

#include "presentation/screens/home/AllGoodCard.h"
#include "presentation/screens/home/BusinessSection.h"
#include "presentation/screens/home/DashboardSummary.h"
#include "presentation/screens/home/LoadingStockCard.h"
#include "presentation/screens/home/SearchBox.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/MedicineStatusPill.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/SyncBadge.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The horizontal margin shared by the header and the body.
constexpr int kGutter = 18;
// How far the navy header reaches under the figure cards.
constexpr int kOverlap = 46;

// A 42-pixel square showing a white person icon on a translucent rounded background, wrapped in a
// TapTarget that calls openProfile.
QWidget* avatarButton(const std::function<void()>& openProfile) {
    auto* square = new QLabel;
    square->setObjectName(QStringLiteral("avatarSquare"));
    square->setFixedSize(42, 42);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(AppIcons::pixmap(Glyph::PersonOutline, Qt::white, 22, 2.0));
    square->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 31); border-radius: 12px;"));
    auto* target = new TapTarget(QStringLiteral("Profile"), openProfile, square, true);
    target->setObjectName(QStringLiteral("profileButton"));
    return target;
}

} // namespace

PhoneHome::PhoneHome(const HomeModel& model, const HomeActions& actions, SyncEngine* sync, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("phoneHome"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QVBoxLayout;
    // The right margin is 4 smaller and actionsRow adds 4 back. The search row therefore ends at
    // the body's 18-pixel gutter, while the top row reaches 4 pixels further right.
    header->setContentsMargins(kGutter, 18, kGutter - 4, 0);
    header->setSpacing(16);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* greeting = new PlainLabel(model.greeting, AppTheme::body(AppTheme::onNavyMuted, 13, 600));
    greeting->setObjectName(QStringLiteral("greeting"));
    names->addWidget(greeting);
    names->addWidget(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(Qt::white, 24)));
    top->addLayout(names, 1);
    if (sync)
        top->addWidget(new SyncBadge(*sync, true), 0, Qt::AlignVCenter);
    top->addWidget(avatarButton(actions.openProfile), 0, Qt::AlignVCenter);
    header->addLayout(top);
    auto* actionsRow = new QHBoxLayout;
    actionsRow->setContentsMargins(0, 0, 4, 0);
    actionsRow->setSpacing(10);
    actionsRow->addWidget(new SearchBox(actions.addMedicine), 1);
    auto* newBill = new PrimaryButton(QStringLiteral("New bill"), actions.newBill, Glyph::ReceiptLong);
    newBill->setObjectName(QStringLiteral("newBillButton"));
    actionsRow->addWidget(newBill);
    header->addLayout(actionsRow);
    v->addLayout(header);
    v->addSpacing(22);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kGutter, 0, kGutter, 0);
    body->setSpacing(14);
    m_summary = new DashboardSummary(false, model, actions);
    body->addWidget(m_summary);
    body->addSpacing(10);
    body->addWidget(new BusinessSection(actions.open));
    body->addSpacing(10);
    body->addWidget(new SectionHeader(QStringLiteral("Needs attention"), QStringLiteral("See all"),
                                      actions.openAlerts, this));
    // Loading is tested before emptiness because a loading model carries no problems.
    if (model.loading) {
        body->addWidget(new LoadingStockCard);
    } else if (model.problems.isEmpty()) {
        body->addWidget(new AllGoodCard);
    } else {
        // Unlike the desktop table, this lists every row, in the model's rank order.
        for (const ProblemRow& row : model.problems) {
            const QString name = row.product.name();
            const QString id = row.product.productId();
            auto* tile = new MedicineTile({.title = name,
                                           .subtitle = HomeFigures::subtitle(row.product),
                                           .avatarText = initialsOf(name),
                                           .pill = medicineStatusPill(row.status, row.product.totalQty()),
                                           .avatarColor = AppTheme::brand,
                                           .avatarBackground = QColor::fromRgba(0xFFDDF5EE),
                                           .borderColor = AppTheme::line,
                                           .onTap = [open = actions.openProduct, id] {
                                               open(id);
                                           }});
            tile->setObjectName(QStringLiteral("problemTile"));
            body->addWidget(tile);
        }
    }
    // Room for the last row to clear the bottom bar.
    body->addSpacing(40);
    v->addLayout(body);
    v->addStretch(1);
}

void PhoneHome::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: a summary whose top is at y 200 gives a navy shape down to y 246.
    const qreal bottom = m_summary->geometry().top() + kOverlap;
    constexpr qreal kRadius = 28;
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(width(), 0);
    // Only the lower corners are rounded: the right side comes down, a quadratic curve of radius
    // 28 turns into the bottom edge, and the mirror curve leads up the left side.
    path.lineTo(width(), bottom - kRadius);
    path.quadTo(width(), bottom, width() - kRadius, bottom);
    path.lineTo(kRadius, bottom);
    path.quadTo(0, bottom, 0, bottom - kRadius);
    path.closeSubpath();
    p.fillPath(path, AppTheme::navy);
}
