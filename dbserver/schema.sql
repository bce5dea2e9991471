-- Vorex application database.
--
-- Script form: a statement ends with ";" at the end of a line; a routine
-- (CREATE FUNCTION / CREATE PROCEDURE) ends with a line holding only "/".
-- Comment lines stand only between statements. The whole script runs once,
-- on an empty database, when the database is created.
--
-- Tables keep their Oracle schema in their names (VOREX, VOREX_FIN,
-- VOREX_FIS, VOREX_VEN, VOREX_PEC, VOREX_MAT, VOREX_RH). Tables are created
-- parents first, so every foreign key points to a table that already exists.
-- Surrogate keys (ID_..., SEQUENCIAL_...) come from the sequences below;
-- codes that users see and type (CODIGO_EMPRESA, CODIGO_REPRESENTANTE,
-- CODIGO_EQUIPE_VENDA, NUMERO_...) are given by whoever inserts the row.
-- Dates are stored as 'YYYY-MM-DD HH:MM:SS'.

-- The file's identity: the host and the tools open only a file that holds
-- this row (and the application id written into its header when it was made).
CREATE TABLE VOREX.SCHEMA_VERSION (
  VERSION  NUMBER NOT NULL
);

INSERT INTO VOREX.SCHEMA_VERSION (VERSION) VALUES (1);

-- The role the module enables after connecting. Its password is never
-- written here: the hash of the configured password is stored when the
-- database is created.
CREATE ROLE VOREX_USER;

-- ===================================================================
-- VOREX: session hand-over, users, configuration, error messages
-- ===================================================================

-- Rows the host writes for the session it hands over (name "*BDE*<PARAM>",
-- value, read order). The module reads them and deletes them.
CREATE TABLE VOREX.VOREX_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
);

CREATE INDEX IX_VOREX_SESSION_NAME ON VOREX.VOREX_SESSION (NAME);

-- Application users (database logins), upper case as USER gives them.
CREATE TABLE VOREX.USUARIO (
  USERNAME       VARCHAR2(30) PRIMARY KEY,
  NOME           VARCHAR2(100) NOT NULL,
  E_MAIL         VARCHAR2(100),
  ATIVO          NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVO IN (0, 1)),
  DATA_CADASTRO  DATE
);

-- Record rights per user: 1 denies the operation. A user without a row
-- has every right (the readers apply NVL(..., 0)).
CREATE TABLE VOREX.USUARIO_PERMISSAO (
  USERNAME   VARCHAR2(30) PRIMARY KEY REFERENCES VOREX.USUARIO (USERNAME),
  NO_INSERT  NUMBER(1) DEFAULT 0 NOT NULL CHECK (NO_INSERT IN (0, 1)),
  NO_UPDATE  NUMBER(1) DEFAULT 0 NOT NULL CHECK (NO_UPDATE IN (0, 1)),
  NO_DELETE  NUMBER(1) DEFAULT 0 NOT NULL CHECK (NO_DELETE IN (0, 1))
);

-- Friendly texts for raw server errors. PADRAO is a LIKE pattern matched
-- against the whole raw text (case-sensitive); the matching row with the
-- lowest PRIORIDADE wins, so specific patterns get low numbers and the
-- generic ones per error code high numbers.
CREATE TABLE VOREX.ERRO_MENSAGEM (
  ID_ERRO_MENSAGEM  NUMBER PRIMARY KEY,
  PADRAO            VARCHAR2(400) NOT NULL,
  MENSAGEM          VARCHAR2(2000) NOT NULL,
  PRIORIDADE        NUMBER DEFAULT 100 NOT NULL
);

CREATE SEQUENCE VOREX.SQ_ERRO_MENSAGEM START WITH 1000 INCREMENT BY 1;

-- ===================================================================
-- Places: cities and postal codes
-- ===================================================================

CREATE TABLE VOREX_FIN.CIDADE (
  ID_CIDADE  NUMBER PRIMARY KEY,
  DESCRICAO  VARCHAR2(60) NOT NULL,
  UF         CHAR(2) NOT NULL
);

CREATE INDEX IX_CIDADE_DESCRICAO ON VOREX_FIN.CIDADE (DESCRICAO, UF);

CREATE SEQUENCE VOREX_FIN.SQ_CIDADE START WITH 1 INCREMENT BY 1;

-- Postal codes, written 'NNNNN-NNN'.
CREATE TABLE VOREX_FIN.CEP (
  CEP            VARCHAR2(9) PRIMARY KEY,
  CODIGO_CIDADE  NUMBER NOT NULL REFERENCES VOREX_FIN.CIDADE (ID_CIDADE),
  LOGRADOURO     VARCHAR2(100),
  BAIRRO         VARCHAR2(60)
);

CREATE INDEX IX_CEP_CIDADE ON VOREX_FIN.CEP (CODIGO_CIDADE);

-- ===================================================================
-- Companies and configuration
-- ===================================================================

-- The companies (establishments) the system works for; LOGOTIPO is an
-- image file's bytes (PNG or BMP) printed on reports.
CREATE TABLE VOREX_FIS.EMPRESA (
  CODIGO_EMPRESA      NUMBER PRIMARY KEY,
  RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
  NOME_FANTASIA       VARCHAR2(60),
  CNPJ                VARCHAR2(18),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  ENDERECO            VARCHAR2(100),
  NUMERO              VARCHAR2(10),
  BAIRRO              VARCHAR2(60),
  CEP                 VARCHAR2(9),
  CIDADE              VARCHAR2(60),
  UF                  CHAR(2),
  FONE                VARCHAR2(20),
  E_MAIL              VARCHAR2(100),
  LOGOTIPO            BLOB
);

-- System configuration: exactly one row (ID = 1).
CREATE TABLE VOREX.CONFIG_VOREX (
  ID                     NUMBER PRIMARY KEY CHECK (ID = 1),
  NOME_SISTEMA           VARCHAR2(60) NOT NULL,
  VERSAO                 VARCHAR2(20) NOT NULL,
  CODIGO_EMPRESA_PADRAO  NUMBER REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  ALIQUOTA_ICMS_PADRAO   NUMBER(5,2),
  DIAS_VENCIMENTO        NUMBER(3),
  DATA_INSTALACAO        DATE
);

-- ===================================================================
-- Entities (customers, suppliers, producers, people)
-- ===================================================================

-- PROPRIEDADE_RURAL: 1 rural producer; 0, 2 or null not rural.
-- CPF_CNPJ is written with its punctuation ('000.000.000-00' or
-- '00.000.000/0000-00').
CREATE TABLE VOREX_VEN.ENTIDADE (
  ID_ENTIDADE        NUMBER PRIMARY KEY,
  NOME               VARCHAR2(100) NOT NULL,
  NOME_FANTASIA      VARCHAR2(60),
  TIPO_PESSOA        CHAR(1) CHECK (TIPO_PESSOA IN ('F', 'J')),
  CPF_CNPJ           VARCHAR2(18),
  RG_INSCRICAO       VARCHAR2(20),
  ENDERECO           VARCHAR2(100),
  NUMERO             VARCHAR2(10),
  COMPLEMENTO        VARCHAR2(60),
  BAIRRO             VARCHAR2(60),
  CEP                VARCHAR2(9),
  CIDADE             VARCHAR2(60),
  UF                 CHAR(2),
  FONE               VARCHAR2(20),
  E_MAIL             VARCHAR2(100),
  PROPRIEDADE_RURAL  NUMBER(1) CHECK (PROPRIEDADE_RURAL IN (0, 1, 2)),
  DATA_CADASTRO      DATE
);

CREATE INDEX IX_ENTIDADE_NOME ON VOREX_VEN.ENTIDADE (NOME);
CREATE INDEX IX_ENTIDADE_CPF_CNPJ ON VOREX_VEN.ENTIDADE (CPF_CNPJ);

CREATE SEQUENCE VOREX_VEN.SQ_ENTIDADE START WITH 1 INCREMENT BY 1;

-- ===================================================================
-- VOREX_RH: employees (users of the system and drivers alike)
-- ===================================================================

-- An employee with a USERNAME is a user of the system; drivers carry
-- their licence (CNH). ID_ENTIDADE holds the person's documents and phone.
CREATE TABLE VOREX_RH.FUNCIONARIO (
  ID_FUNCIONARIO  NUMBER PRIMARY KEY,
  USERNAME        VARCHAR2(30),
  NOME            VARCHAR2(100) NOT NULL,
  CARGO           VARCHAR2(60),
  CNH             VARCHAR2(20),
  CATEGORIA_CNH   VARCHAR2(2),
  VALIDADE_CNH    DATE,
  DATA_ADMISSAO   DATE,
  ID_ENTIDADE     NUMBER REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE)
);

CREATE INDEX IX_FUNCIONARIO_USERNAME ON VOREX_RH.FUNCIONARIO (USERNAME);
CREATE INDEX IX_FUNCIONARIO_ENTIDADE ON VOREX_RH.FUNCIONARIO (ID_ENTIDADE);

CREATE SEQUENCE VOREX_RH.SQ_FUNCIONARIO START WITH 1 INCREMENT BY 1;

-- ===================================================================
-- Sales force: agents, regional groups, sales teams
-- ===================================================================

CREATE TABLE VOREX_FIN.GRUPO_REGIAO_VENDA (
  ID_GRUPO_REGIAO_VENDA  NUMBER PRIMARY KEY,
  DESCRICAO              VARCHAR2(60) NOT NULL
);

CREATE SEQUENCE VOREX_FIN.SQ_GRUPO_REGIAO_VENDA START WITH 1 INCREMENT BY 1;

-- Sales agents. TIPO_AGENTE: G Gerente, S Supervisor, V Vendedor,
-- R Representante, D Filial, P Suplente, T Promotor, M Demonstrador,
-- O Operador de Telemarketing, A Atendente.
CREATE TABLE VOREX_FIN.REPRESENTANTE (
  CODIGO_REPRESENTANTE  NUMBER PRIMARY KEY,
  RAZAO_SOCIAL          VARCHAR2(100) NOT NULL,
  NOME_FANTASIA         VARCHAR2(60),
  TIPO_AGENTE           CHAR(1) NOT NULL
                        CHECK (TIPO_AGENTE IN ('G', 'S', 'V', 'R', 'D', 'P', 'T', 'M', 'O', 'A')),
  CPF_CNPJ              VARCHAR2(18),
  ENDERECO              VARCHAR2(100),
  NUMERO                VARCHAR2(10),
  BAIRRO                VARCHAR2(60),
  CEP                   VARCHAR2(9),
  CIDADE                VARCHAR2(60),
  UF                    CHAR(2),
  FONE                  VARCHAR2(20),
  FAX                   VARCHAR2(20),
  FONE_CELULAR          VARCHAR2(20),
  E_MAIL                VARCHAR2(100),
  PERCENTUAL_COMISSAO   NUMBER(5,2),
  ATIVO                 NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVO IN (0, 1)),
  DATA_CADASTRO         DATE
);

CREATE INDEX IX_REPRESENTANTE_TIPO ON VOREX_FIN.REPRESENTANTE (TIPO_AGENTE);

-- Sales teams. CODIGO_EQUIPE_VENDA is the code users type; the key comes
-- from SQ_EQUIPE_VENDA.
CREATE TABLE VOREX_VEN.EQUIPE_VENDA (
  ID_EQUIPE_VENDA        NUMBER PRIMARY KEY,
  CODIGO_EQUIPE_VENDA    NUMBER NOT NULL UNIQUE,
  DESCRICAO              VARCHAR2(60),
  AGENDA_CARREGAMENTO    VARCHAR2(20),
  ID_GRUPO_REGIAO_VENDA  NUMBER REFERENCES VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA)
);

CREATE SEQUENCE VOREX_VEN.SQ_EQUIPE_VENDA START WITH 1 INCREMENT BY 1;

-- Team members. A manager or supervisor (G, S) may belong to several
-- teams; the screens offer agents of the other types to one team only.
CREATE TABLE VOREX_VEN.EQUIPE_VENDA_MEMBRO (
  ID_EQUIPE_VENDA_MEMBRO  NUMBER PRIMARY KEY,
  ID_EQUIPE_VENDA         NUMBER NOT NULL REFERENCES VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA),
  CODIGO_REPRESENTANTE    NUMBER NOT NULL REFERENCES VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE),
  UNIQUE (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE)
);

CREATE INDEX IX_EQUIPE_VENDA_MEMBRO_REPR ON VOREX_VEN.EQUIPE_VENDA_MEMBRO (CODIGO_REPRESENTANTE);

CREATE SEQUENCE VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO START WITH 1 INCREMENT BY 1;

-- Users who enter orders for a team; VISUALIZA_PEDIDO_EQUIPE = 1 lets the
-- user see every order of the team, not only his own.
CREATE TABLE VOREX_VEN.EQUIPE_VENDA_USUARIO (
  ID_EQUIPE_VENDA_USUARIO  NUMBER PRIMARY KEY,
  ID_EQUIPE_VENDA          NUMBER NOT NULL REFERENCES VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA),
  USERNAME                 VARCHAR2(30) NOT NULL,
  VISUALIZA_PEDIDO_EQUIPE  NUMBER(1) DEFAULT 0 NOT NULL CHECK (VISUALIZA_PEDIDO_EQUIPE IN (0, 1)),
  UNIQUE (ID_EQUIPE_VENDA, USERNAME)
);

CREATE INDEX IX_EQUIPE_VENDA_USUARIO_USER ON VOREX_VEN.EQUIPE_VENDA_USUARIO (USERNAME);

CREATE SEQUENCE VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO START WITH 1 INCREMENT BY 1;

-- ===================================================================
-- Transport: carriers, rural properties, cargo natures
-- ===================================================================

-- Carriers; CGC is the carrier's CNPJ.
CREATE TABLE VOREX_VEN.TRANSPORTADORA (
  ID_TRANSPORTADORA   NUMBER PRIMARY KEY,
  RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
  ENDERECO            VARCHAR2(100),
  NUMERO              VARCHAR2(10),
  BAIRRO              VARCHAR2(60),
  CIDADE              VARCHAR2(60),
  UF                  CHAR(2),
  CGC                 VARCHAR2(18),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  TELEFONE            VARCHAR2(20)
);

CREATE SEQUENCE VOREX_VEN.SQ_TRANSPORTADORA START WITH 1 INCREMENT BY 1;

-- Rural properties of producers. CNPJ_PROPRIEDADE is set only for a
-- property registered with a CNPJ of its own; otherwise documents show
-- the owner's CPF/CNPJ.
CREATE TABLE VOREX_PEC.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER PRIMARY KEY,
  DESCRICAO             VARCHAR2(100) NOT NULL,
  ID_ENTIDADE           NUMBER NOT NULL REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  CEP                   VARCHAR2(9) REFERENCES VOREX_FIN.CEP (CEP),
  ENDERECO              VARCHAR2(100),
  NUMERO                VARCHAR2(10),
  INSCRICAO_PRODUTOR    VARCHAR2(20),
  CNPJ_PROPRIEDADE      VARCHAR2(18),
  AREA_HECTARES         NUMBER(12,2)
);

CREATE INDEX IX_PROPRIEDADE_RURAL_ENTIDADE ON VOREX_PEC.PROPRIEDADE_RURAL (ID_ENTIDADE);

CREATE SEQUENCE VOREX_PEC.SQ_PROPRIEDADE_RURAL START WITH 1 INCREMENT BY 1;

CREATE TABLE VOREX_PEC.NATUREZA_CARGA (
  ID_NATUREZA_CARGA  NUMBER PRIMARY KEY,
  DESCRICAO          VARCHAR2(60) NOT NULL
);

CREATE SEQUENCE VOREX_PEC.SQ_NATUREZA_CARGA START WITH 1 INCREMENT BY 1;

-- ===================================================================
-- Outgoing invoices and receivables
-- ===================================================================

-- Outgoing invoices: goods (series 1) and freight services (series 2).
CREATE TABLE VOREX_MAT.NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA  NUMBER PRIMARY KEY,
  NUMERO_NOTA            NUMBER NOT NULL,
  SERIE                  VARCHAR2(3) DEFAULT '1' NOT NULL,
  CODIGO_EMPRESA         NUMBER NOT NULL REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  ID_ENTIDADE            NUMBER REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  DATA_EMISSAO           DATE NOT NULL,
  VALOR_TOTAL            NUMBER(15,2),
  UNIQUE (CODIGO_EMPRESA, SERIE, NUMERO_NOTA)
);

CREATE INDEX IX_NOTA_SAIDA_EMISSAO ON VOREX_MAT.NOTA_SAIDA (CODIGO_EMPRESA, DATA_EMISSAO);

CREATE SEQUENCE VOREX_MAT.SQ_NOTA_SAIDA START WITH 1 INCREMENT BY 1;

-- Collection kinds. TIPO: AV a vista, CO cobranca bancaria, CA carteira,
-- CH cheque pre-datado; any other code is a card.
CREATE TABLE VOREX_FIN.ESPECIE_COBRANCA (
  ID_ESPECIE_COBRANCA  NUMBER PRIMARY KEY,
  TIPO                 VARCHAR2(2) NOT NULL,
  DESCRICAO            VARCHAR2(60) NOT NULL
);

CREATE TABLE VOREX_FIN.TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER  NUMBER PRIMARY KEY,
  CODIGO_EMPRESA             NUMBER NOT NULL REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  ID_ENTIDADE                NUMBER REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  NUMERO_DOCUMENTO           VARCHAR2(20),
  PARCELA                    NUMBER(3) DEFAULT 1 NOT NULL,
  ID_ESPECIE_COBRANCA        NUMBER NOT NULL REFERENCES VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA),
  VALOR                      NUMBER(15,2) NOT NULL,
  DATA_EMISSAO               DATE,
  DATA_VENCIMENTO            DATE NOT NULL,
  DATA_PAGAMENTO             DATE,
  VALOR_PAGO                 NUMBER(15,2)
);

CREATE INDEX IX_TITULO_RECEBER_ESPECIE ON VOREX_FIN.TITULO_RECEBER (ID_ESPECIE_COBRANCA);
CREATE INDEX IX_TITULO_RECEBER_VENCIMENTO ON VOREX_FIN.TITULO_RECEBER (CODIGO_EMPRESA, DATA_VENCIMENTO);

CREATE SEQUENCE VOREX_FIN.SQ_TITULO_RECEBER START WITH 1 INCREMENT BY 1;

-- Which receivables an outgoing invoice gave rise to.
CREATE TABLE VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER  NUMBER NOT NULL REFERENCES VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER),
  SEQUENCIAL_NOTA_SAIDA      NUMBER NOT NULL REFERENCES VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA),
  PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA)
);

CREATE INDEX IX_REL_TITULO_RECEBER_NOTA ON VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_NOTA_SAIDA);

-- ===================================================================
-- VOREX_PEC: freight bills (CTRC)
-- ===================================================================

-- Road freight bills.
--   CODIGO_NATUREZA_OPERACAO: CFOP, optionally with one decimal for a
--     variant of the code (5352, 5352.1).
--   SITUACAO: P pending, I printed, C cancelled.
--   QUEMPAGA: 0 pago (sender pays), 1 a pagar (recipient pays),
--     3 pago por (a third party, the consignee, pays).
--   ID_PROPRIEDADE_REMETENTE / _DESTINATARIO keep the property chosen when
--     the bill was typed and carry no foreign key: the property may have
--     been removed since, and the bill must still print.
--   ENDERECO/CIDADE/UF_DESTINATARIO: delivery address typed on the bill;
--     null means the recipient's own address.
--   SEQUENCIAL_NOTA_SAIDA_FRETE: the bill's own freight invoice.
--   SEQUENCIAL_NOTA_SAIDA: the company's goods invoice carried by it;
--   NOTA_SAIDA_TRANSPORTADA: number of a carried invoice typed by hand
--     (for instance a third party's).
CREATE TABLE VOREX_PEC.FRETE_CTRC (
  ID_FRETE_CTRC                NUMBER PRIMARY KEY,
  CODIGO_EMPRESA               NUMBER NOT NULL REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  NUMERO_CTRC                  NUMBER NOT NULL,
  SERIE                        VARCHAR2(3),
  CODIGO_NATUREZA_OPERACAO     NUMBER(5,1) NOT NULL,
  DATA_EMISSAO                 DATE NOT NULL,
  SITUACAO                     CHAR(1) DEFAULT 'P' NOT NULL CHECK (SITUACAO IN ('P', 'I', 'C')),
  ID_REMETENTE                 NUMBER NOT NULL REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  ID_DESTINATARIO              NUMBER NOT NULL REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  ID_CONSIGNATARIO             NUMBER REFERENCES VOREX_VEN.ENTIDADE (ID_ENTIDADE),
  ID_PROPRIEDADE_REMETENTE     NUMBER,
  ID_PROPRIEDADE_DESTINATARIO  NUMBER,
  ENDERECO_DESTINATARIO        VARCHAR2(100),
  CIDADE_DESTINATARIO          VARCHAR2(60),
  UF_DESTINATARIO              CHAR(2),
  ENDERECO_CONSIGNATARIO       VARCHAR2(100),
  CIDADE_CONSIGNATARIO         VARCHAR2(60),
  UF_CONSIGNATARIO             CHAR(2),
  QUEMPAGA                     NUMBER(1) DEFAULT 0 NOT NULL,
  SEQUENCIAL_NOTA_SAIDA_FRETE  NUMBER REFERENCES VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA),
  SEQUENCIAL_NOTA_SAIDA        NUMBER REFERENCES VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA),
  NOTA_SAIDA_TRANSPORTADA      NUMBER,
  PESO_FRETE                   NUMBER(15,3),
  VALOR_FRETE_PESO             NUMBER(15,4),
  VALOR_SUBTOTAL               NUMBER(15,4),
  VALOR_SEC_CAT                NUMBER(15,2),
  VALOR_DESPESAS               NUMBER(15,2),
  VALOR_PEDAGIO                NUMBER(15,2),
  VALOR_OUTROS                 NUMBER(15,2),
  VALOR_TOTAL                  NUMBER(15,4),
  BASE_CALCULO                 NUMBER(15,4),
  ALIQUOTA                     NUMBER(5,2),
  VALOR_ICMS                   NUMBER(15,2),
  ID_NATUREZA_CARGA            NUMBER REFERENCES VOREX_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA),
  QTDE_VOLUMES                 NUMBER,
  ESPECIE                      VARCHAR2(30),
  PESO_FATURA                  NUMBER(15,3),
  M3_LITROS                    VARCHAR2(20),
  TOTAL_FATURA                 NUMBER(15,2),
  OBSERVACAO                   VARCHAR2(2000),
  ID_TRANSPORTADORA            NUMBER REFERENCES VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA),
  ID_MOTORISTA                 NUMBER REFERENCES VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO),
  PLACA                        VARCHAR2(8),
  PLACA_CARRETA                VARCHAR2(8),
  ID_CIDADE_PLACA              NUMBER REFERENCES VOREX_FIN.CIDADE (ID_CIDADE),
  UNIQUE (CODIGO_EMPRESA, NUMERO_CTRC)
);

CREATE INDEX IX_FRETE_CTRC_EMISSAO ON VOREX_PEC.FRETE_CTRC (CODIGO_EMPRESA, DATA_EMISSAO);
CREATE INDEX IX_FRETE_CTRC_NOTA_FRETE ON VOREX_PEC.FRETE_CTRC (SEQUENCIAL_NOTA_SAIDA_FRETE);

CREATE SEQUENCE VOREX_PEC.SQ_FRETE_CTRC START WITH 1 INCREMENT BY 1;

-- ===================================================================
-- VOREX_FIS: accounting inconsistencies
-- ===================================================================

-- Inconsistencies found while posting documents to the ledger, waiting
-- for their user to review them (filled by the posting routines).
CREATE TABLE VOREX_FIS.INCONSISTENCIA_PENDENTE (
  ID_INCONSISTENCIA_PENDENTE  NUMBER PRIMARY KEY,
  USERNAME                    VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA              NUMBER REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  DATA                        DATE NOT NULL,
  ESPECIE                     VARCHAR2(30) NOT NULL,
  DOCUMENTO                   VARCHAR2(30),
  CHAVE                       NUMBER,
  DESCRICAO_ERRO              VARCHAR2(4000)
);

CREATE INDEX IX_INCONSISTENCIA_PEND_USER ON VOREX_FIS.INCONSISTENCIA_PENDENTE (USERNAME);

CREATE SEQUENCE VOREX_FIS.SQ_INCONSISTENCIA_PENDENTE START WITH 1 INCREMENT BY 1;

-- The inconsistencies of the report being shown; the reader clears it
-- when the report is closed.
CREATE TABLE VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO (
  DATA            DATE NOT NULL,
  ESPECIE         VARCHAR2(30) NOT NULL,
  DOCUMENTO       VARCHAR2(30),
  CODIGO_EMPRESA  NUMBER,
  CHAVE           NUMBER,
  DESCRICAO_ERRO  VARCHAR2(4000),
  USERNAME        VARCHAR2(30)
);

-- Ledger postings made online by the documents of the application. The
-- online posting refuses an entry without both accounts: the raised error
-- carries "CTB_ONLINE", which makes the client list the inconsistencies that
-- the posting recorded beforehand (VOREX_FIS.INCONSISTENCIA_PENDENTE).
CREATE TABLE VOREX_FIS.LANCAMENTO_CONTABIL (
  ID_LANCAMENTO_CONTABIL  NUMBER PRIMARY KEY,
  CODIGO_EMPRESA          NUMBER NOT NULL REFERENCES VOREX_FIS.EMPRESA (CODIGO_EMPRESA),
  DATA                    DATE NOT NULL,
  ESPECIE                 VARCHAR2(30) NOT NULL,
  DOCUMENTO               VARCHAR2(30),
  CHAVE                   NUMBER,
  CONTA_DEBITO            VARCHAR2(30),
  CONTA_CREDITO           VARCHAR2(30),
  VALOR                   NUMBER(15,2) NOT NULL
);

CREATE SEQUENCE VOREX_FIS.SQ_LANCAMENTO_CONTABIL START WITH 1 INCREMENT BY 1;

CREATE TRIGGER VOREX_FIS.TRG_LANCAMENTO_CONTABIL_ONLINE
BEFORE INSERT ON VOREX_FIS.LANCAMENTO_CONTABIL
FOR EACH ROW
BEGIN
  SELECT VX_RAISE(20901, 'CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.')
    FROM DUAL
   WHERE :NEW.CONTA_DEBITO IS NULL OR :NEW.CONTA_CREDITO IS NULL;
END;
/

-- ===================================================================
-- Stored routines
-- ===================================================================

-- Session formats the application expects from the server.
CREATE OR REPLACE PROCEDURE VOREX.SET_NLS_PARAMETERS AS
BEGIN
  SELECT VX_SETVAR('NLS_DATE_FORMAT', 'DD/MM/YYYY'),
         VX_SETVAR('NLS_NUMERIC_CHARACTERS', ',.'),
         VX_SETVAR('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE'),
         VX_SETVAR('NLS_TERRITORY', 'BRAZIL')
    FROM DUAL;
END;
/

-- :1 = company code the session works for from now on.
CREATE OR REPLACE PROCEDURE VOREX.PKG_VOREX.SET_EMPRESA AS
BEGIN
  SELECT VX_SETVAR('EMPRESA', :1) FROM DUAL;
END;
/

CREATE OR REPLACE FUNCTION VOREX.PKG_VOREX.GET_EMPRESA AS
SELECT VX_GETVAR('EMPRESA') FROM DUAL
/

-- Rights of the session user: 1 denied; null when the user has no row.
CREATE OR REPLACE FUNCTION VOREX.PKG_VOREX.GET_NO_INSERT AS
SELECT P.NO_INSERT FROM VOREX.USUARIO_PERMISSAO P WHERE P.USERNAME = USER
/

CREATE OR REPLACE FUNCTION VOREX.PKG_VOREX.GET_NO_UPDATE AS
SELECT P.NO_UPDATE FROM VOREX.USUARIO_PERMISSAO P WHERE P.USERNAME = USER
/

CREATE OR REPLACE FUNCTION VOREX.PKG_VOREX.GET_NO_DELETE AS
SELECT P.NO_DELETE FROM VOREX.USUARIO_PERMISSAO P WHERE P.USERNAME = USER
/

-- :1 = raw error text. Gives the message of the matching pattern with the
-- lowest priority; without a match, the raw text less its leading
-- "ORA-nnnnn: " code. The fallback row sorts after every real row.
CREATE OR REPLACE FUNCTION VOREX.PKG_ERRO.MENSAGEM_ERRO AS
SELECT M.MENSAGEM
  FROM (SELECT E.MENSAGEM, E.PRIORIDADE, E.ID_ERRO_MENSAGEM
          FROM VOREX.ERRO_MENSAGEM E
         WHERE :1 LIKE E.PADRAO
        UNION ALL
        SELECT DECODE(SUBSTR(:1, 1, 4) || SUBSTR(:1, 10, 2), 'ORA-: ', SUBSTR(:1, 12), :1),
               999999999,
               999999999
          FROM DUAL) M
 ORDER BY M.PRIORIDADE, M.ID_ERRO_MENSAGEM
/

-- Moves the session user's pending inconsistencies into the report table.
CREATE OR REPLACE PROCEDURE VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA AS
BEGIN
  INSERT INTO VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO
    (DATA, ESPECIE, DOCUMENTO, CODIGO_EMPRESA, CHAVE, DESCRICAO_ERRO, USERNAME)
  SELECT P.DATA, P.ESPECIE, P.DOCUMENTO, P.CODIGO_EMPRESA, P.CHAVE, P.DESCRICAO_ERRO, P.USERNAME
    FROM VOREX_FIS.INCONSISTENCIA_PENDENTE P
   WHERE P.USERNAME = USER;
END;
/

-- Clears the session user's pending inconsistencies once they were shown.
CREATE OR REPLACE PROCEDURE VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA AS
BEGIN
  DELETE FROM VOREX_FIS.INCONSISTENCIA_PENDENTE WHERE USERNAME = USER;
END;
/

-- ===================================================================
-- Error messages (part of the database, not demo data)
-- ===================================================================

INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (1, '%ORA-00001%(VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA)%', 'Já existe uma Equipe de Vendas com este código.', 10);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (2, '%ORA-00001%(VOREX_VEN.EQUIPE_VENDA.ID_EQUIPE_VENDA)%', 'Já existe uma Equipe de Vendas com esta identificação. Cancele e inclua a equipe novamente.', 11);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (3, '%ORA-00001%VOREX_VEN.EQUIPE_VENDA_MEMBRO.%CODIGO_REPRESENTANTE%', 'Este representante já é membro desta Equipe de Vendas.', 12);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (4, '%ORA-00001%VOREX_VEN.EQUIPE_VENDA_USUARIO.%USERNAME%', 'Este usuário já está vinculado a esta Equipe de Vendas.', 13);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (5, '%ORA-00001%(VOREX_FIN.REPRESENTANTE.CODIGO_REPRESENTANTE)%', 'Já existe um Representante com este código.', 14);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (6, '%ORA-00001%(VOREX_PEC.FRETE_CTRC.%NUMERO_CTRC%', 'Já existe um Conhecimento de Frete com este número para esta empresa.', 15);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (7, '%ORA-00001%', 'Registro já cadastrado. Já existe um registro com estes mesmos dados.', 100);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (8, '%ORA-01400%EQUIPE_VENDA%CODIGO_EQUIPE_VENDA%', 'Informe o código da Equipe de Vendas.', 20);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (9, '%ORA-01400%', 'Campo obrigatório não informado. Preencha todos os campos obrigatórios antes de gravar.', 110);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (10, '%ORA-01407%', 'Campo obrigatório não pode ficar em branco.', 111);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (11, '%ORA-02291%', 'Registro relacionado não encontrado. Verifique se o código informado está cadastrado.', 120);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (12, '%ORA-02292%', 'Este registro não pode ser excluído, pois possui registros dependentes.', 121);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (13, '%ORA-02290%', 'Valor não permitido para este campo.', 122);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (14, '%ORA-01722%', 'Número inválido. Verifique os valores numéricos informados.', 130);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (15, '%ORA-01858%', 'Data inválida. Informe a data no formato DD/MM/AAAA.', 131);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (16, '%ORA-01843%', 'Data inválida: mês inexistente. Informe a data no formato DD/MM/AAAA.', 132);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (17, '%ORA-01847%', 'Data inválida: dia inexistente para o mês informado.', 133);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (18, '%ORA-01861%', 'Data inválida. Informe a data no formato DD/MM/AAAA.', 134);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (19, '%ORA-12899%', 'O valor informado excede o tamanho máximo do campo.', 135);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (20, '%ORA-00942%', 'Tabela ou visão não encontrada no banco de dados. Verifique se o banco de dados está atualizado.', 140);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (21, '%ORA-00904%', 'Campo não encontrado no banco de dados. Verifique se o banco de dados está atualizado.', 141);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (22, '%ORA-01031%', 'Usuário sem permissão para executar esta operação.', 150);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (23, '%ORA-01979%', 'Não foi possível habilitar o acesso ao banco de dados. Verifique a senha configurada para o módulo.', 151);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (24, '%ORA-00054%', 'Registro em uso por outro usuário. Tente novamente em alguns instantes.', 152);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (25, '%ORA-00060%', 'O registro está sendo alterado por outro usuário ao mesmo tempo. Tente gravar novamente.', 153);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (26, '%ORA-03113%', 'A conexão com o banco de dados foi perdida. A operação não foi concluída e nada dela foi gravado.', 160);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (27, '%ORA-03114%', 'Sem conexão com o banco de dados. Reconecte-se para continuar; nada foi gravado.', 161);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (28, '%ORA-03135%', 'A conexão com o banco de dados foi perdida. A operação não foi concluída e nada dela foi gravado.', 162);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (29, '%ORA-01924%', 'O perfil de acesso do módulo não está liberado para este usuário. Procure o administrador do sistema.', 163);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (30, '%ORA-01438%', 'O número informado é maior do que o permitido para este campo.', 136);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (31, '%ORA-01401%', 'O valor informado excede o tamanho máximo do campo.', 137);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (32, '%ORA-01830%', 'Data inválida. Informe a data no formato DD/MM/AAAA.', 138);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (33, '%ORA-01839%', 'Data inválida: dia inexistente para o mês informado.', 139);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (34, '%ORA-01013%statement timeout%', 'A operação excedeu o tempo limite do servidor e foi cancelada. Tente novamente ou restrinja a pesquisa.', 164);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (35, '%ORA-01013%', 'A operação foi cancelada antes de terminar; nada dela foi gravado.', 165);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (36, '%ORA-01017%', 'Usuário ou senha do banco de dados inválidos.', 166);
-- A save that finds the record changed (or removed) by another user since the
-- edit began refuses to overwrite that change (the data layer's own texts).
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (37, 'Record changed by another user%', 'Este registro foi alterado ou excluído por outro usuário depois que você começou a editá-lo. Suas alterações não foram gravadas: saia sem gravar, consulte o registro novamente e refaça a alteração.', 154);
INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE)
VALUES (38, 'Update failed%', 'Este registro foi alterado ou excluído por outro usuário. Suas alterações não foram gravadas: consulte o registro novamente.', 155);
