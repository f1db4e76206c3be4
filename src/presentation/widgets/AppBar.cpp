/*
 * A page header whose leading back or close button is created lazily, on show, once the bar sits
 * on a navigator that can pop it. The title stretches between the optional leading slot and the
 * caller's actions, which the bar places in its own row.
 */
#include "presentation/widgets/AppBar.h"

#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>

AppBar::AppBar(const QString& title, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
    , m_title(new PlainLabel(title, {}, this))
    , m_leadingSlot(new QWidget(this)) {
    setObjectName(QStringLiteral("appBar"));
    setMinimumHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    auto* slotLayout = new QHBoxLayout(m_leadingSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // The slot stays hidden, and so takes no room in the row, until updateLeading finds that the
    // page can be left.
    m_leadingSlot->hide();
    row->addWidget(m_leadingSlot);
    m_title->setFont(AppTheme::display(QColor(), 20).font);
    m_title->setElided(true);
    m_title->setContentsMargins(8, 0, 0, 0);
    row->addWidget(m_title, 1);
    for (QWidget* action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
}

void AppBar::setTitle(const QString& title) {
    m_title->setText(title);
}

QString AppBar::title() const {
    return m_title->text();
}

void AppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The navigator can only be found once the bar is in the widget tree, so the check is made on
    // every show rather than in the constructor.
    updateLeading();
}

void AppBar::updateLeading() {
    Navigator* nav = Navigator::of(this);
    const bool canLeave = nav && nav->canPopFrom(this);
    if (!canLeave) {
        m_leadingSlot->hide();
        return;
    }
    // The button is built only once: the glyph and label chosen at the first qualifying show stay
    // for later shows.
    if (!m_leading) {
        const bool inDialog = nav->kindOf(this) != RouteKind::Page;
        m_leading = new IconButton(inDialog ? Glyph::Close : Glyph::ArrowBack,
                                   inDialog ? tr("Close") : tr("Back"), [this] {
                                       // The navigator is looked up again at click time rather
                                       // than captured; maybePop lets the page decline.
                                       if (Navigator* n = Navigator::of(this))
                                           n->maybePop();
                                   });
        m_leading->setObjectName(QStringLiteral("appBarBack"));
        m_leadingSlot->layout()->addWidget(m_leading);
    }
    m_leadingSlot->show();
}
