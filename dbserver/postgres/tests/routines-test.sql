-- Checks of ../routines.sql, run by run-routines-test as a login that holds the role vorex_user
-- without inheriting it (the role's rights come only after the password check and SET ROLE), on a
-- scratch database built by tables-from-schema. Every check raises on a wrong answer.
\set ON_ERROR_STOP 1
\set QUIET 1
\getenv role_password VX_TEST_ROLE_PASSWORD
\getenv other_role VX_TEST_OTHER_ROLE

-- Runs p_sql and demands the error p_message (or, when p_message is NULL, the SQLSTATE p_state).
CREATE FUNCTION pg_temp.expect_error(p_sql text, p_state text, p_message text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  BEGIN
    EXECUTE p_sql;
  EXCEPTION WHEN others THEN
    IF SQLSTATE <> p_state OR (p_message IS NOT NULL AND SQLERRM <> p_message) THEN
      RAISE EXCEPTION 'expected % "%", got % "%" from: %', p_state, p_message, SQLSTATE, SQLERRM, p_sql;
    END IF;
    RETURN;
  END;
  RAISE EXCEPTION 'expected % "%", the statement succeeded: %', p_state, p_message, p_sql;
END
$$;

CREATE FUNCTION pg_temp.expect(p_what text, p_got text, p_expected text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_got IS DISTINCT FROM p_expected THEN
    RAISE EXCEPTION '%: expected %, got %', p_what, coalesce('"' || p_expected || '"', 'NULL'),
      coalesce('"' || p_got || '"', 'NULL');
  END IF;
END
$$;

-- Before the role: nothing of the application is open, except the password check and the error texts.
SELECT pg_temp.expect_error('SELECT count(*) FROM vorex.usuario', '42501', NULL);
SELECT pg_temp.expect_error('SELECT vorex.set_nls_parameters()', '42501', NULL);
SELECT pg_temp.expect_error('SELECT * FROM vorex.vx_role', '42501', NULL);
SELECT pg_temp.expect_error($$SELECT vorex.vx_set_role_hash('VOREX_USER', NULL)$$, '42501', NULL);
SELECT pg_temp.expect('error text before the role',
  vorex."pkg_erro.mensagem_erro"('ORA-01979: missing or invalid password for role ''VOREX_USER'''),
  'Não foi possível habilitar o acesso ao banco de dados. Verifique a senha configurada para o módulo.');

-- The password check: Oracle's errors for a wrong or missing password and for an unknown role.
SELECT pg_temp.expect_error($$SELECT vorex.vx_enable_role('VOREX_USER', 'not the password')$$, 'P0001',
  'ORA-01979: missing or invalid password for role ''VOREX_USER''');
SELECT pg_temp.expect_error($$SELECT vorex.vx_enable_role('VOREX_USER', '')$$, 'P0001',
  'ORA-01979: missing or invalid password for role ''VOREX_USER''');
SELECT pg_temp.expect_error($$SELECT vorex.vx_enable_role('VOREX_USER', NULL)$$, 'P0001',
  'ORA-01979: missing or invalid password for role ''VOREX_USER''');
SELECT pg_temp.expect_error(format('SELECT vorex.vx_enable_role(%L, %L)', 'VOREX_USER', :'role_password' || ' '), 'P0001',
  'ORA-01979: missing or invalid password for role ''VOREX_USER''');
SELECT pg_temp.expect_error(format('SELECT vorex.vx_enable_role(%L, %L)', 'NO_SUCH_ROLE', :'role_password'), 'P0001',
  'ORA-01924: role ''NO_SUCH_ROLE'' not granted or does not exist');
-- A role known to the check but not granted to this login.
SELECT pg_temp.expect_error(format('SELECT vorex.vx_enable_role(%L, %L)', :'other_role', :'role_password'), 'P0001',
  format('ORA-01924: role ''%s'' not granted or does not exist', :'other_role'));

SELECT vorex.vx_enable_role('VOREX_USER', :'role_password');
SELECT vorex.vx_enable_role('vorex_user', :'role_password');
SET ROLE vorex_user;

-- With the role: the application's tables and routines, still not the hashes.
SELECT pg_temp.expect_error('SELECT * FROM vorex.vx_role', '42501', NULL);
SELECT pg_temp.expect_error($$SELECT vorex.vx_set_role_hash('VOREX_USER', NULL)$$, '42501', NULL);

-- Session settings.
SELECT vorex.set_nls_parameters();
SELECT pg_temp.expect('nls_date_format', current_setting('vorex.nls_date_format'), 'DD/MM/YYYY');
SELECT pg_temp.expect('nls_numeric_characters', current_setting('vorex.nls_numeric_characters'), ',.');
SELECT pg_temp.expect('nls_language', current_setting('vorex.nls_language'), 'BRAZILIAN PORTUGUESE');
SELECT pg_temp.expect('nls_territory', current_setting('vorex.nls_territory'), 'BRAZIL');
SELECT pg_temp.expect('orafce.nls_date_format', current_setting('orafce.nls_date_format'), 'DD/MM/YYYY');
SELECT pg_temp.expect('orafce to_date with the session format',
  oracle.to_date('15/12/2026')::text, '2026-12-15 00:00:00');

SELECT pg_temp.expect('company before any', vorex."pkg_vorex.get_empresa"()::text, NULL);
SELECT vorex."pkg_vorex.set_empresa"(7);
SELECT pg_temp.expect('company 7', vorex."pkg_vorex.get_empresa"()::text, '7');
SELECT pg_temp.expect('company is a number', pg_typeof(vorex."pkg_vorex.get_empresa"())::text, 'numeric');
SELECT vorex."pkg_vorex.set_empresa"(12);
SELECT pg_temp.expect('company 12', vorex."pkg_vorex.get_empresa"()::text, '12');
SELECT vorex."pkg_vorex.set_empresa"(NULL);
SELECT pg_temp.expect('company cleared', vorex."pkg_vorex.get_empresa"()::text, NULL);

-- Record rights of USER (the login, not the enabled role): NULL without a row, else the row.
SELECT pg_temp.expect('no_insert without a row', vorex."pkg_vorex.get_no_insert"()::text, NULL);
SELECT pg_temp.expect('no_update without a row', vorex."pkg_vorex.get_no_update"()::text, NULL);
SELECT pg_temp.expect('no_delete without a row', vorex."pkg_vorex.get_no_delete"()::text, NULL);
INSERT INTO vorex.usuario (username, nome) VALUES (upper(session_user::text), 'Usuário de teste'), ('OUTRO', 'Outro');
INSERT INTO vorex.usuario_permissao (username, no_insert, no_update, no_delete)
VALUES (upper(session_user::text), 1, 0, 1), ('OUTRO', 0, 1, 0);
SELECT pg_temp.expect('no_insert', vorex."pkg_vorex.get_no_insert"()::text, '1');
SELECT pg_temp.expect('no_update', vorex."pkg_vorex.get_no_update"()::text, '0');
SELECT pg_temp.expect('no_delete', vorex."pkg_vorex.get_no_delete"()::text, '1');

-- Error texts: the same answers as the embedded engine's routine, from the seeded rows plus a few
-- rows of this test (ties on priority, Oracle's LIKE without an escape character).
INSERT INTO vorex.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
  (2001, '%XYZ-TIE%', 'segunda linha do empate', 5),
  (2000, '%XYZ-TIE%', 'primeira linha do empate', 5),
  (2002, '%a\_b%', 'barra invertida literal', 5),
  (2003, 'X_Y', 'um caractere qualquer', 5);
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN SELECT * FROM (VALUES
    ('ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated',
     'Já existe uma Equipe de Vendas com este código.'),
    ('ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.ID_EQUIPE_VENDA) violated',
     'Já existe uma Equipe de Vendas com esta identificação. Cancele e inclua a equipe novamente.'),
    ('ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO.UK_EQUIPE_MEMBRO_CODIGO_REPRESENTANTE) violated',
     'Este representante já é membro desta Equipe de Vendas.'),
    ('ORA-00001: unique constraint (VOREX_PEC.FRETE_CTRC.UK_FRETE_NUMERO_CTRC) violated',
     'Já existe um Conhecimento de Frete com este número para esta empresa.'),
    ('ORA-00001: unique constraint (VOREX_FIN.CIDADE.PK_CIDADE) violated',
     'Registro já cadastrado. Já existe um registro com estes mesmos dados.'),
    -- LIKE is case-sensitive, and a lower-case code is not stripped either.
    ('ora-00001: unique constraint (VOREX_FIN.CIDADE.PK_CIDADE) violated',
     'ora-00001: unique constraint (VOREX_FIN.CIDADE.PK_CIDADE) violated'),
    ('ORA-01400: cannot insert NULL into ("VOREX_VEN"."EQUIPE_VENDA"."CODIGO_EQUIPE_VENDA")',
     'Informe o código da Equipe de Vendas.'),
    ('ORA-01400: cannot insert NULL into ("VOREX_FIN"."CIDADE"."NOME")',
     'Campo obrigatório não informado. Preencha todos os campos obrigatórios antes de gravar.'),
    ('ORA-02292: integrity constraint (VOREX_VEN.FK_MEMBRO_EQUIPE) violated - child record found',
     'Este registro não pode ser excluído, pois possui registros dependentes.'),
    ('ORA-01924: role ''VOREX_USER'' not granted or does not exist',
     'O perfil de acesso do módulo não está liberado para este usuário. Procure o administrador do sistema.'),
    -- Lowest priority wins over lowest id (row 30, priority 136, over row 29, priority 163) ...
    ('ORA-01924 then ORA-01438: value larger than specified precision',
     'O número informado é maior do que o permitido para este campo.'),
    -- ... and between rows 19 (135) and 30 (136) the priority decides too.
    ('ORA-01438 and ORA-12899 together', 'O valor informado excede o tamanho máximo do campo.'),
    -- Equal priorities: the lowest id.
    ('XYZ-TIE', 'primeira linha do empate'),
    -- No escape character: "\" is itself, "_" any one character.
    ('a\xb', 'barra invertida literal'),
    ('a_b', 'a_b'),
    ('XçY', 'um caractere qualquer'),
    ('XY', 'XY'),
    -- Without a match: the raw text less its leading "ORA-nnnnn: ".
    ('ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.',
     'CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.'),
    ('ORA-20999: Falha qualquer', 'Falha qualquer'),
    ('ORA-1: curto', 'ORA-1: curto'),
    ('ORA-20999:sem espaço', 'ORA-20999:sem espaço'),
    ('Erro sem código', 'Erro sem código'),
    ('ORA-20999: ', NULL),
    ('', NULL),
    (NULL, NULL)
  ) AS t(raw, expected) LOOP
    PERFORM pg_temp.expect('mensagem_erro(' || coalesce(c.raw, 'NULL') || ')', vorex."pkg_erro.mensagem_erro"(c.raw), c.expected);
  END LOOP;
END
$$;

-- Accounting inconsistencies: only the session user's rows move and are cleared.
INSERT INTO vorex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa de teste');
INSERT INTO vorex_fis.inconsistencia_pendente
  (id_inconsistencia_pendente, username, codigo_empresa, data, especie, documento, chave, descricao_erro)
VALUES
  (nextval('vorex_fis.sq_inconsistencia_pendente'), upper(session_user::text), 1, '2026-12-01 10:20:30', 'NF', '123', 5, 'Conta de débito não informada'),
  (nextval('vorex_fis.sq_inconsistencia_pendente'), upper(session_user::text), 1, '2026-12-02 00:00:00', 'CTRC', '77', 6, 'Conta de crédito não informada'),
  (nextval('vorex_fis.sq_inconsistencia_pendente'), 'OUTRO', 1, '2026-12-03 00:00:00', 'NF', '9', 7, 'De outro usuário');
SELECT vorex_fis."pkg_inconsistencia_contabil.grava_inconsistencia"();
SELECT pg_temp.expect('report rows', string_agg(concat_ws('|', data, especie, documento, codigo_empresa, chave, descricao_erro, username), ';' ORDER BY data)::text,
  concat_ws(';',
    concat_ws('|', '2026-12-01 10:20:30', 'NF', '123', '1', '5', 'Conta de débito não informada', upper(session_user::text)),
    concat_ws('|', '2026-12-02 00:00:00', 'CTRC', '77', '1', '6', 'Conta de crédito não informada', upper(session_user::text))))
  FROM vorex_fis.inconsistencia_contabilizacao;
SELECT vorex_fis."pkg_inconsistencia_contabil.zera_inconsistencia"();
SELECT pg_temp.expect('pending rows left', string_agg(username, ',')::text, 'OUTRO') FROM vorex_fis.inconsistencia_pendente;

-- The online posting refuses an entry without both accounts, an empty account being none.
SELECT pg_temp.expect_error($$INSERT INTO vorex_fis.lancamento_contabil (id_lancamento_contabil, codigo_empresa, data, especie, conta_debito, conta_credito, valor)
  VALUES (1, 1, '2026-12-01', 'NF', NULL, '2.1', 10)$$, 'P0001',
  'ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.');
SELECT pg_temp.expect_error($$INSERT INTO vorex_fis.lancamento_contabil (id_lancamento_contabil, codigo_empresa, data, especie, conta_debito, conta_credito, valor)
  VALUES (1, 1, '2026-12-01', 'NF', '1.1', NULL, 10)$$, 'P0001',
  'ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.');
SELECT pg_temp.expect_error($$INSERT INTO vorex_fis.lancamento_contabil (id_lancamento_contabil, codigo_empresa, data, especie, conta_debito, conta_credito, valor)
  VALUES (1, 1, '2026-12-01', 'NF', '', '2.1', 10)$$, 'P0001',
  'ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.');
INSERT INTO vorex_fis.lancamento_contabil (id_lancamento_contabil, codigo_empresa, data, especie, conta_debito, conta_credito, valor)
VALUES (1, 1, '2026-12-01', 'NF', '1.1', '2.1', 10.25);
SELECT pg_temp.expect('posted', (SELECT count(*) FROM vorex_fis.lancamento_contabil)::text, '1');

\echo routines-test: all checks passed
