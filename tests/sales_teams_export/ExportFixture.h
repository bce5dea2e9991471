#pragma once
// The sales-team screens reached as a host reaches them: a fresh database with
// the teams fixture, what another user sees of it on a connection of the
// test's own, and what the screens' widgets show.

#include "db/Fixture.h"
#include "sales_teams/TeamsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace vx::test {

using ExEquipe = void (*)(std::int32_t, std::uint8_t);

class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override { fx_.db.exec(kTeamsFixture); }
    // What another user sees: one value of a statement on a connection of its own.
    QString seen(const std::string& sql) {
        if (!observer_) observer_ = fx_.db.openAnother("OBSERVADOR");
        const auto rs = observer_->execute(sql);
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    }
    // A statement's value for the team of the given code (`what` may use the alias e).
    static std::string team(int code, const std::string& what) {
        return "select " + what + " from vorex_ven.equipe_venda e where e.codigo_equipe_venda = " + std::to_string(code);
    }
    // The "Visualizar Pedidos da Equipe" flag of a user of the team of the given code.
    static std::string userFlag(int code, const std::string& user) {
        return team(code, "(select u.visualiza_pedido_equipe from vorex_ven.equipe_venda_usuario u where "
                          "u.id_equipe_venda = e.id_equipe_venda and u.username = '" + user + "')");
    }

    SalesFixture fx_;
    std::shared_ptr<vx::db::Connection> observer_;
};

inline QString focusedName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The rows of a view, column `c` as shown.
inline QStringList column(QAbstractItemView* view, int c) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, c).data().toString();
    return out;
}

}  // namespace vx::test
