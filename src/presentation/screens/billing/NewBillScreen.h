#pragma once

#include "data/db/DatabaseHelper.h"
#include "data/models/Bill.h"
#include "data/models/PaymentMode.h"
#include "presentation/widgets/PopGuard.h"
#include "services/BillResult.h"
#include "state/OutboxFlush.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppBar;
class BillCart;
class BillingApi;
class BillingRepository;
class CartItemCard;
class CustomerSection;
class IconButton;
class KitButton;
class PaySwitch;
class PaymentSection;
class ProgressRing;
class PlainLabel;
class ProductStock;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TotalsCard;
struct AppServices;
struct CartItem;

Q_DECLARE_METATYPE(Bill)

// The counter-sale screen: the chemist searches or scans medicines into the bill cart, sets the
// customer and the payment, and saves the bill on the server; given a Bill it edits that bill.
// Bills are numbered and checked on the server, so the screen first reads the shop's invoice
// settings, which is also its readiness test (the gate).
//
//     registry.set(ScreenId::NewBill, [&db](AppServices& s, const QVariant& bill) {
//         return new NewBillScreen(s, bill.canConvert<Bill>() ? std::optional(bill.value<Bill>()) :
//         std::nullopt, db);
//     });
//
// From 900 px of its own box the medicines and the checkout stand side by side (checkout 380 px
// wide), below that in one column over a fixed bottom bar. The same widgets move between the two
// layouts, so the cart, the cards and typed text survive a resize.
class NewBillScreen : public QWidget, public PopGuard {
    Q_OBJECT
public:
    enum class Gate { checking, ready, offline, failed };

    static constexpr int kCheckoutWidth = 380;

    // `db` holds the stock the cart sells from.
    NewBillScreen(AppServices& services, std::optional<Bill> bill, DatabaseHelper& db,
                  QWidget* parent = nullptr);
    ~NewBillScreen() override;

    [[nodiscard]] Gate gate() const { return m_gate; }
    [[nodiscard]] bool isWide() const { return m_wide; }
    [[nodiscard]] BillCart& cart() { return *m_cart; }
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] CartItemCard* cardOf(const CartItem* item) const { return m_cards.value(item); }

    // Back navigation: at once when the cart is empty or the gate is not ready; else asks first.
    [[nodiscard]] bool mayPop() override;

    // Routines the controls run; public for tests.
    QCoro::Task<> checkOnline();
    void onSubmitted();
    QCoro::Task<> add(QString productId, QString name);
    QCoro::Task<> changeBatch(const CartItem* item);
    QCoro::Task<> editDiscount(const CartItem* item);
    // Saving the bill: checks, waits for the outbox, posts and handles the server's answer.
    QCoro::Task<> submit();
    void setPayment(PaymentMode mode);
    QCoro::Task<> chooseParty();

    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] CustomerSection* customerSection() const { return m_customer; }
    [[nodiscard]] PaymentSection* paymentSection() const { return m_payment; }
    [[nodiscard]] KitButton* createButton() const { return m_create; }
    [[nodiscard]] PaySwitch* paySwitch() const { return m_paySwitch; }

    // Where the outbox wait asks the sync engine and gets its timers; the app's are the services'
    // engine and Qt timers.
    void setOutboxSeams(OutboxFlush::Sync sync, TimerFactory makeTimer);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] BillingApi& api();
    void setGate(Gate gate, std::optional<QString> message = std::nullopt);
    void onCart();
    void applyLayout();
    void refreshResults();
    void refreshCards();
    void refreshCheckout();
    // The focus chain in reading order now, before any Tab: the search, its results, the medicines on the
    // bill, then the checkout.
    void orderTabs();
    void clearBill();
    void tell(const QString& text);
    QCoro::Task<bool> confirmDiscard();
    QCoro::Task<> leave();
    QCoro::Task<> openShopSettings();
    QCoro::Task<> reloadShop();
    void buildReadyPage();
    QWidget* buildCheckout();
    void buildBottomBar();
    void refreshCreateButton();
    void placeCreateRing();
    void setSaving(bool saving);
    // Why the bill cannot be saved now: an unreadable amount received or the cart's message.
    [[nodiscard]] std::optional<QString> saveProblem() const;
    QCoro::Task<> flushSync();
    QCoro::Task<> created(BillCreated result);
    QCoro::Task<> edited(BillCreated result);
    QCoro::Task<> pricesChanged(QList<StalePrice> prices);
    QCoro::Task<> stockShort(QList<StockShort> shorts);
    QCoro::Task<> unavailable(QList<UnavailableBatch> batches);
    QCoro::Task<> info(QString title, QString intro, QStringList lines, QString closing);
    void syncSoon();

    AppServices& m_services;
    DatabaseHelper& m_db;
    std::optional<Bill> m_bill;
    std::unique_ptr<BillingRepository> m_repo;
    std::unique_ptr<BillCart> m_cart;
    Gate m_gate = Gate::checking;
    bool m_saving = false;
    bool m_wide = false;
    bool m_started = false;
    bool m_leaving = false;

    AppBar* m_appBar;
    IconButton* m_clearButton;
    QStackedWidget* m_pages;
    QWidget* m_checkingPage;
    QPointer<QWidget> m_notice;
    QWidget* m_readyPage = nullptr;

    // The two layouts' containers and the groups moved between them.
    QScrollArea* m_leftScroll = nullptr;
    QScrollArea* m_rightScroll = nullptr;
    QVBoxLayout* m_leftColumn = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    QWidget* m_medicines = nullptr;
    QWidget* m_checkout = nullptr;
    QWidget* m_bottomBar = nullptr;
    QVBoxLayout* m_bottomLayout = nullptr;
    PaySwitch* m_paySwitch = nullptr;
    PlainLabel* m_bottomCount = nullptr;
    PlainLabel* m_bottomTotal = nullptr;
    PlainLabel* m_bottomGst = nullptr;
    KitButton* m_create = nullptr;
    QWidget* m_createRing = nullptr;
    QVBoxLayout* m_checkoutLayout = nullptr;

    QWidget* m_shopBanner = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
    QWidget* m_emptyHint = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QHash<const CartItem*, CartItemCard*> m_cards;

    CustomerSection* m_customer = nullptr;
    PaymentSection* m_payment = nullptr;
    TotalsCard* m_totals = nullptr;
    PlainLabel* m_problem = nullptr;

    std::optional<OutboxFlush::Sync> m_outboxSync;
    TimerFactory m_makeTimer;
};
