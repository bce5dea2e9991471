// A failure while the bills print: the job is closed with what was composed
// and shown, the list is re-queried after that, and the failure reaches the
// caller as it was raised.
#include "data/SharedRoutines.h"
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "host/FreightQueries.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeinfo>

namespace {

using vx::dotmatrix::P10;
using vx::dotmatrix::PlacedItem;
using vx::test::FreightFixture;
using vx::test::item;

using Routine = void (*)(TF_Fretes_CTRC**);
const Routine kCastelvo = &vx::freight::Impressao_Frete_CTRC_Castelvo;
const Routine kDunmora = &vx::freight::Impressao_Frete_CTRC_Dunmora;

struct Raised {
    std::string type;
    QString message;
};

// The application failure an action raises; fails the test when it raises none.
template <class Action>
std::optional<Raised> raisedBy(Action action) {
    try {
        action();
    } catch (const vx::Exception& e) {
        return Raised{typeid(e).name(), e.message()};
    }
    return std::nullopt;
}

// The page bill 42 prints on alone, with the fixture still intact.
vx::dotmatrix::Page referencePage(FreightFixture& fx, Routine routine) {
    fx.select({42});
    fx.print(routine);
    return fx.job().pages.at(0);
}

// Prints the three bills selected (the second one fails) and checks what the
// failure leaves. `secondPage`: the items the second bill placed before the
// failure, or nullopt when it failed before its page was started.
template <class Reproduce>
void checkFailureOnSecondBill(FreightFixture& fx, Routine routine, const vx::dotmatrix::Page& firstPage,
                              const std::optional<std::vector<PlacedItem>>& secondPage, Reproduce reproduce) {
    ASSERT_EQ(fx.screen->DBGrid1->selectedCount(), 3);
    std::vector<double> listedWhilePreviewShown;
    fx.record.whilePreviewShown = [&] {
        listedWhilePreviewShown = fx.listedBills();
        fx.exec(vx::test::kCancelledBill45);
    };
    const std::size_t previews = fx.record.previews.size();

    const std::optional<Raised> raised = raisedBy([&] { fx.print(routine); });

    ASSERT_TRUE(raised.has_value()) << "the print ended without a failure";
    const std::optional<Raised> expected = raisedBy(reproduce);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(raised->type, expected->type);
    EXPECT_EQ(raised->message, expected->message);

    // The job was closed and shown with the first bill and the start of the second.
    EXPECT_FALSE(fx.screen->RDprint1->isOpen());
    ASSERT_EQ(fx.record.previews.size(), previews + 1);
    EXPECT_EQ(fx.record.previews.back().job, fx.screen->RDprint1->lastJob());
    const auto& job = fx.job();
    ASSERT_EQ(job.pages.size(), secondPage ? 2u : 1u);
    EXPECT_EQ(job.pages[0].items, firstPage.items);
    if (secondPage) {
        EXPECT_EQ(job.pages[1].items, *secondPage);
    }
    // The list was re-queried after the close.
    EXPECT_EQ(listedWhilePreviewShown, (std::vector<double>{42, 43, 44}));
    EXPECT_EQ(fx.listedBills(), (std::vector<double>{42, 43, 44, 45}));
}

TEST(FreightPrintFailure, FieldMissingFromTheListOnTheSecondBill) {
    FreightFixture fx;
    const auto first = referencePage(fx, kCastelvo);
    // Only a rural recipient (bill 43) needs its property's identifier.
    QStringList sql = vx::host::freightListQuery();
    ASSERT_EQ(sql.removeAll(QStringLiteral("       FR.ID_PROPRIEDADE_DESTINATARIO,")), 1);
    fx.screen->Q_Fretes->setSQL(sql);
    fx.select({42, 43, 44});

    checkFailureOnSecondBill(fx, kCastelvo, first,
                             std::vector<PlacedItem>{
                                 item(2, 120, "6352,1"),
                                 item(3, 120, "000043"),
                                 item(4, 120, "06/03/2024"),
                                 item(8, 12, "Produtor Remetente"),
                                 item(8, 81, "Fazendeiro Destinatário"),
                                 item(9, 12, "Fazenda Boa Vista"),
                                 item(10, 12, "Rio Verde"),
                                 item(10, 60, "GO"),
                                 item(11, 12, "IP-100"),
                                 item(11, 41, "10.100.100/0001-00"),
                             },
                             [&] { fx.screen->Q_Fretes->fieldByName(QStringLiteral("ID_PROPRIEDADE_DESTINATARIO")); });
}

TEST(FreightPrintFailure, DatabaseErrorOfThePropertyQueryOnTheSecondBill) {
    FreightFixture fx;
    const auto first = referencePage(fx, kDunmora);
    // Only a rural sender (bill 43) runs the property query.
    fx.screen->Q_PropriedadeRural->setSQL({QStringLiteral("select pr.sem_tal_coluna \"Propriedade\""),
                                           QStringLiteral("  from vorex_pec.propriedade_rural pr"),
                                           QStringLiteral(" where pr.id_propriedade_rural = :Propriedade")});
    fx.select({42, 43, 44});

    checkFailureOnSecondBill(fx, kDunmora, first,
                             std::vector<PlacedItem>{
                                 item(6, 86, "6352,1", P10),
                                 item(8, 83, "06", P10),
                                 item(8, 90, "03", P10),
                                 item(8, 97, "2024", P10),
                                 item(10, 11, "Produtor Remetente", P10),
                             },
                             [&] {
                                 vx::db::Query& q = *fx.screen->Q_PropriedadeRural;
                                 q.close();
                                 q.paramByName(QStringLiteral("Propriedade")).setAsFloat(100);
                                 q.open();
                             });
}

TEST(FreightPrintFailure, BookmarkOfTheSecondBillNoLongerExists) {
    FreightFixture fx;
    const auto first = referencePage(fx, kCastelvo);
    fx.select({42, 43, 44});
    const vx::db::Bookmark second = fx.screen->DBGrid1->selectedBookmark(1);
    // The list is opened again while the first bill prints: its rows get new bookmarks.
    bool reopened = false;
    fx.screen->Q_Fretes->afterScroll = [&](vx::db::Query& q) {
        if (reopened) return;
        reopened = true;
        q.close();
        q.open();
    };

    checkFailureOnSecondBill(fx, kCastelvo, first, std::nullopt,
                             [&] { fx.screen->Q_Fretes->gotoBookmark(second); });
}

TEST(FreightPrintFailure, PaymentKindQueryFailsOnTheSecondBill) {
    FreightFixture fx;
    const auto first = referencePage(fx, kCastelvo);
    fx.select({42, 43, 44});
    // The module's database goes away when the print reaches bill 43.
    fx.screen->Q_Fretes->afterScroll = [&](vx::db::Query& q) {
        if (q.fieldByName(QStringLiteral("NUMERO_CTRC")).asFloat() == 43) fx.moduleDatabase.reset();
    };

    // The query runs before any item of the bill: its page stays empty.
    checkFailureOnSecondBill(fx, kCastelvo, first, std::vector<PlacedItem>{}, [] {
        vx::data::newQuery({QStringLiteral("SELECT 1 FROM DUAL")})->open();
    });
}

// A printer that refuses every job; before refusing it runs `meanwhile`.
class RefusingPrinter final : public vx::dotmatrix::PrinterOutput {
public:
    explicit RefusingPrinter(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    void send(const QByteArray&, const vx::dotmatrix::PrintDestination&) override {
        meanwhile_();
        throw vx::Exception(QStringLiteral("A impressora não pôde ser alcançada (fila \"matricial\"): sem papel."));
    }

private:
    std::function<void()> meanwhile_;
};

// Warnings logged while the object lives.
class LoggedWarnings {
public:
    LoggedWarnings() : previous_(qInstallMessageHandler(&LoggedWarnings::record)) { lines().clear(); }
    ~LoggedWarnings() { qInstallMessageHandler(previous_); }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;
    static QStringList& lines() {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) lines() << message;
    }
    QtMessageHandler previous_;
};

// Without the preview the job goes straight to the printer when it closes: a
// printer that fails there still leaves the list refreshed and its failure
// reaches the caller.
TEST(FreightPrintFailure, APrinterFailureAtCloseStillRefreshesTheList) {
    FreightFixture fx;
    fx.select({42, 43});
    fx.screen->RDprint1->OpcoesPreview.Preview = false;
    std::vector<double> listedWhilePrinting;
    fx.screen->RDprint1->setPrinterOutput(std::make_unique<RefusingPrinter>([&] {
        listedWhilePrinting = fx.listedBills();
        fx.exec(vx::test::kCancelledBill45);
    }));

    const std::optional<Raised> raised = raisedBy([&] { fx.print(kDunmora); });

    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->message, QStringLiteral("A impressora não pôde ser alcançada (fila \"matricial\"): sem papel."));
    EXPECT_FALSE(fx.screen->RDprint1->isOpen());
    EXPECT_EQ(fx.job().pages.size(), 2u);
    EXPECT_EQ(listedWhilePrinting, (std::vector<double>{42, 43, 44}));
    EXPECT_EQ(fx.listedBills(), (std::vector<double>{42, 43, 44, 45}));
}

// A failure in the loop and then one of the printer: the loop's is passed on,
// the printer's is logged, and the list is refreshed all the same.
TEST(FreightPrintFailure, WhenThePrinterAlsoFailsTheFirstFailureIsPassedOn) {
    FreightFixture fx;
    QStringList sql = vx::host::freightListQuery();
    ASSERT_EQ(sql.removeAll(QStringLiteral("       FR.ID_PROPRIEDADE_DESTINATARIO,")), 1);
    fx.screen->Q_Fretes->setSQL(sql);
    fx.select({42, 43, 44});
    fx.screen->RDprint1->OpcoesPreview.Preview = false;
    bool printed = false;
    fx.screen->RDprint1->setPrinterOutput(std::make_unique<RefusingPrinter>([&] {
        printed = true;
        fx.exec(vx::test::kCancelledBill45);
    }));
    const LoggedWarnings warnings;

    const std::optional<Raised> raised = raisedBy([&] { fx.print(kCastelvo); });

    ASSERT_TRUE(raised.has_value());
    const std::optional<Raised> expected =
        raisedBy([&] { fx.screen->Q_Fretes->fieldByName(QStringLiteral("ID_PROPRIEDADE_DESTINATARIO")); });
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(raised->type, expected->type);
    EXPECT_EQ(raised->message, expected->message);
    EXPECT_TRUE(printed);
    EXPECT_EQ(fx.listedBills(), (std::vector<double>{42, 43, 44, 45}));
    ASSERT_EQ(LoggedWarnings::lines().size(), 1);
    EXPECT_TRUE(LoggedWarnings::lines().at(0).contains(QStringLiteral("sem papel"))) << LoggedWarnings::lines().at(0).toStdString();
}

}  // namespace
