/*
 * Two demo writes that the server is expected to refuse, each passed to guardedApplicationWide so
 * the failure reaches the user interface's application-wide handler. duplicateTeam reads the
 * smallest existing sales-team code and inserts another team with the same code.
 * postWithoutAccounts first records an inconsistency row and then inserts a ledger posting whose
 * debit and credit accounts are NULL.
 */
#include "host/DemoFailures.h"

#include "host/HostSession.h"
#include "platform/Exception.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <memory>

namespace vx::host {

namespace {

void duplicateTeam() {
    auto first = hostQuery({QStringLiteral("SELECT MIN(CODIGO_EQUIPE_VENDA) CODIGO FROM VOREX_VEN.EQUIPE_VENDA")});
    first->open();
    // MIN over an empty table still returns one row, with NULL; the check below turns that into a
    // user message before the code is used.
    const double code = first->fieldByName(QStringLiteral("CODIGO")).asFloat();
    if (first->fieldByName(QStringLiteral("CODIGO")).isNull())
        throw vx::Exception(QStringLiteral("Cadastre uma equipe de vendas antes de provocar o erro de demonstração."));
    auto insert = hostQuery({QStringLiteral("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO)"),
                                 QStringLiteral("VALUES (VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL, :codigo, 'Equipe repetida')")});
    // The parameter takes the existing code unchanged, so the new row repeats it.
    insert->paramByName(QStringLiteral("codigo")).setAsFloat(code);
    insert->execSQL();
}

void postWithoutAccounts() {
    // What the posting routine found before it refused the entry.
    auto found = hostQuery(
        {QStringLiteral("INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE"),
         QStringLiteral("  (ID_INCONSISTENCIA_PENDENTE, USERNAME, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO)"),
         QStringLiteral("VALUES (VOREX_FIS.SQ_INCONSISTENCIA_PENDENTE.NEXTVAL, USER, VOREX.PKG_VOREX.GET_EMPRESA, TRUNC(SYSDATE),"),
         QStringLiteral("        'CTRC', '1-009901', 9901,"),
         QStringLiteral("        'Conta contábil de débito e de crédito não informadas para o frete a receber do conhecimento.')")});
    // The inconsistency row is written first, on the same session, and the posting follows it.
    found->execSQL();
    auto post = hostQuery(
        {QStringLiteral("INSERT INTO VOREX_FIS.LANCAMENTO_CONTABIL"),
         QStringLiteral("  (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO, CHAVE, CONTA_DEBITO, CONTA_CREDITO, VALOR)"),
         QStringLiteral("VALUES (VOREX_FIS.SQ_LANCAMENTO_CONTABIL.NEXTVAL, VOREX.PKG_VOREX.GET_EMPRESA, TRUNC(SYSDATE),"),
         QStringLiteral("        'CTRC', '1-009901', 9901, NULL, NULL, 1250.40)")});
    post->execSQL();
}

}  // namespace

// The function is handed over uncalled; the guard runs it and routes its failure.
void provokeServerError() { vx::ui::guardedApplicationWide(duplicateTeam); }

void provokeOnlineAccountingFailure() { vx::ui::guardedApplicationWide(postWithoutAccounts); }

}  // namespace vx::host
