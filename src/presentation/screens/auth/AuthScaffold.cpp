/*
 * Lays out the sign-in frame: the brand pane beside a scrolling form area that centres the page's
 * content. After construction, on each resize and on each show, updateLayout shows the pane only
 * in the desktop layout and emits layoutChanged when that answer changes. install puts the
 * scaffold into a page and hooks the page's header to that signal.
 */
#include "presentation/screens/auth/AuthScaffold.h"

#include "presentation/screens/auth/AuthHeader.h"
#include "presentation/screens/auth/AuthPitch.h"
#include "presentation/widgets/AdaptiveLayout.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

AuthScaffold::AuthScaffold(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_pitch(new AuthPitch(this))
    , m_form(new QScrollArea(this)) {
    m_form->setObjectName(QStringLiteral("authFormArea"));
    m_form->setFrameShape(QFrame::NoFrame);
    m_form->setWidgetResizable(true);
    m_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* area = new QWidget;
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(20, 28, 20, 28);
    auto* centred = new QHBoxLayout;
    // Capping the width at 440 with an expanding policy lets the content fill a narrow window and
    // stop growing on a wide one.
    content->setMaximumWidth(kMaxContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centred->addStretch(0);
    centred->addWidget(content, 1);
    centred->addStretch(0);
    // The equal stretches above and below centre the content vertically, and when the content is
    // taller than the area, the area scrolls instead.
    rows->addStretch(1);
    rows->addLayout(centred);
    rows->addStretch(1);
    // Keep the content's column centred when the area is wider than the content may grow.
    rows->setAlignment(centred, Qt::AlignHCenter);
    m_form->setWidget(area);

    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(m_pitch, 5);
    panes->addWidget(m_form, 6);
    // This first call sets m_desktop and emits before anything is connected, which is why install
    // sets the header's brand row directly as well.
    updateLayout();
}

bool AuthScaffold::isDesktopLayout() const {
    return m_desktop.value_or(AdaptiveLayout::isDesktop(this));
}

void AuthScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void AuthScaffold::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayout();
}

void AuthScaffold::updateLayout() {
    const bool desktop = AdaptiveLayout::isDesktop(this);
    // The pane's visibility is set on every call, but the signal fires only when the layout flips;
    // the first call always emits because m_desktop starts empty.
    m_pitch->setVisible(desktop);
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    Q_EMIT layoutChanged(desktop);
}

AuthScaffold* AuthScaffold::install(QWidget* page, QWidget* content, AuthHeader* header) {
    auto* scaffold = new AuthScaffold(content, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    connect(scaffold, &AuthScaffold::layoutChanged, header,
            [header](bool desktop) { header->setBrandShown(!desktop); });
    header->setBrandShown(!scaffold->isDesktopLayout());
    return scaffold;
}
