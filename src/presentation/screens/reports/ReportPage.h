#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// A report tab's page: a column that scrolls, rebuilt whole from the tab's state by `buildContent`
// at every rebuildNow(), keeping the scroll position. It rebuilds by itself when the window crosses
// the desktop width and when the theme changes.
//
// Object names for tests: "reportScroll", "reportContent".
class ReportPage : public QWidget {
    Q_OBJECT
public:
    // Rebuilds the page now from the tab's state, keeping the scroll position.
    void rebuildNow();

protected:
    explicit ReportPage(QWidget* parent);

    virtual void buildContent(QVBoxLayout* column) = 0;
    [[nodiscard]] bool isDesktop() const { return m_desktop; }
    [[nodiscard]] int gutter() const { return m_desktop ? 32 : 18; }
    // The widget with its object name, for building a page in one expression.
    template <class W> static W* named(W* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    }

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QScrollArea* m_scroll = nullptr;
    bool m_desktop = false;
};
