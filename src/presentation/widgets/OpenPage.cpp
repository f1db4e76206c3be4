#include "presentation/widgets/OpenPage.h"

#include "presentation/widgets/Navigator.h"

OpenPage::OpenPage(QWidget* page)
    : m_page(page)
    , m_navigator(Navigator::of(page))
    , m_onNavigator(m_navigator != nullptr) {}

OpenPage::operator bool() const {
    if (!m_page)
        return false;
    // A closed route's layer leaves the navigator at once, taking the page with it.
    return !m_onNavigator || (m_navigator && Navigator::of(m_page) == m_navigator);
}
