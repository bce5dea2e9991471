-- Vorex application database on PostgreSQL: stored routines, the ledger
-- trigger, the password check of the role VOREX_USER and the grants.
--
-- Runs after the tables and sequences exist (they come from ../schema.sql),
-- as the owner of the application schemas, in one transaction if the caller
-- wants it; running it again replaces the routines and keeps the data.
--
-- Script form: a statement ends at a line ending in ";" outside dollar
-- quotes ($$ ... $$). Comment lines stand only between statements. The file
-- also runs as it is with: psql -v ON_ERROR_STOP=1 -f routines.sql
--
-- Names: a package routine OWNER.PKG.ROUTINE is the function
-- owner."pkg.routine" (one quoted lower-case identifier), a standalone
-- routine OWNER.ROUTINE is owner.routine. Procedures are functions returning
-- void. USER is upper(session_user). Session state lives in custom settings
-- (vorex.empresa, vorex.nls_*). Errors for the application carry Oracle's
-- "ORA-nnnnn: " text with SQLSTATE P0001.

-- ===================================================================
-- The role the module enables, and its password check
-- ===================================================================

-- The PostgreSQL role behind VOREX_USER. Roles belong to the whole
-- cluster, so another application database may have made it already.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'vorex_user') THEN
    CREATE ROLE vorex_user NOLOGIN;
  END IF;
END
$$;

-- Password hashes of the roles enabled with SET ROLE ... IDENTIFIED BY:
-- "salt$hex(sha256(salt || password))", the salt being the lower-case hex
-- digits of a random 64-bit number. Readable only by its owner.
CREATE TABLE IF NOT EXISTS vorex.vx_role (
  role_name      varchar(30) PRIMARY KEY,
  password_hash  varchar(200)
);

REVOKE ALL ON vorex.vx_role FROM PUBLIC;

-- The role exists with no password until the database's creator stores
-- its hash; until then every password is refused.
INSERT INTO vorex.vx_role (role_name, password_hash) VALUES ('VOREX_USER', NULL)
ON CONFLICT (role_name) DO NOTHING;

-- The office's logins (vorex-dbgen --add-user): members of this marker role,
-- which holds no right of its own. They are never members of the
-- application's role: they obtain it only through its password (below).
DO $$
BEGIN
  CREATE ROLE vorex_login NOLOGIN;
EXCEPTION WHEN duplicate_object THEN NULL;
END
$$;

-- SET ROLE <p_role> IDENTIFIED BY <p_password>: returns when the password
-- is right, raises Oracle's error otherwise. For an office login the role
-- is granted here, inside the caller's transaction, which then runs SET ROLE
-- and vx_enable_role_end (that takes the grant back) before it commits: the
-- grant is never seen outside that transaction, and the session keeps the
-- role it set. Callable before the role is enabled, so by every login.
CREATE OR REPLACE FUNCTION vorex.vx_enable_role(p_role text, p_password text)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_name   text := upper(p_role);
  v_found  boolean := false;
  v_hash   text;
  v_salt   text;
BEGIN
  SELECT true, r.password_hash INTO v_found, v_hash
    FROM vorex.vx_role r
   WHERE r.role_name = v_name;
  -- Unknown here, missing on the server, or not granted to this login.
  IF NOT coalesce(v_found, false) THEN
    v_found := false;
  ELSIF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(v_name)) THEN
    v_found := false;
  ELSIF NOT pg_has_role(session_user, lower(v_name)::name, 'MEMBER')
        AND NOT pg_has_role(session_user, 'vorex_login', 'MEMBER') THEN
    v_found := false;
  END IF;
  IF NOT v_found THEN
    RAISE EXCEPTION USING
      MESSAGE = format('ORA-01924: role ''%s'' not granted or does not exist', coalesce(v_name, '')),
      ERRCODE = 'P0001';
  END IF;
  -- The salt is what precedes the first "$"; an empty salt never matches.
  v_salt := split_part(coalesce(v_hash, ''), '$', 1);
  IF v_hash IS NULL OR v_salt = '' OR position('$' IN v_hash) = 0
     OR v_hash <> v_salt || '$' || encode(sha256(convert_to(v_salt || coalesce(p_password, ''), 'UTF8')), 'hex') THEN
    RAISE EXCEPTION USING
      MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', v_name),
      ERRCODE = 'P0001';
  END IF;
  IF NOT pg_has_role(session_user, lower(v_name)::name, 'MEMBER') THEN
    -- Two sessions of one login enabling the role at once would grant and
    -- take back the same membership row concurrently, which the server
    -- refuses ("tuple concurrently updated"): they take turns until commit.
    PERFORM pg_advisory_xact_lock(hashtext('vorex.vx_enable_role'));
    EXECUTE format('GRANT %I TO %I', lower(v_name), session_user);
  END IF;
END
$$;

-- Takes back the grant vx_enable_role made to an office login, in the same
-- transaction (the session keeps the role it has set).
CREATE OR REPLACE FUNCTION vorex.vx_enable_role_end(p_role text)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF pg_has_role(session_user, 'vorex_login', 'MEMBER')
     AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(p_role))
     AND EXISTS (SELECT 1 FROM vorex.vx_role r WHERE r.role_name = upper(p_role)) THEN
    EXECUTE format('REVOKE %I FROM %I', lower(p_role), session_user);
  END IF;
END
$$;

-- Stores a role's password hash (made by the client, never the password
-- itself). Used when the database is created; NULL refuses every password.
CREATE OR REPLACE FUNCTION vorex.vx_set_role_hash(p_role text, p_hash text)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF p_role IS NULL OR p_role !~ '^[A-Za-z][A-Za-z0-9_$#]{0,29}$' THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01937: missing or invalid role name', ERRCODE = 'P0001';
  END IF;
  IF p_hash IS NOT NULL AND p_hash !~ '^[0-9a-f]{1,16}\$[0-9a-f]{64}$' THEN
    RAISE EXCEPTION USING
      MESSAGE = format('ORA-20000: invalid password hash for role ''%s''', upper(p_role)),
      ERRCODE = 'P0001';
  END IF;
  INSERT INTO vorex.vx_role (role_name, password_hash) VALUES (upper(p_role), p_hash)
  ON CONFLICT (role_name) DO UPDATE SET password_hash = excluded.password_hash;
END
$$;

-- ===================================================================
-- Session settings
-- ===================================================================

-- Session formats the application expects from the server; orafce's own
-- setting makes its TO_DATE/TO_CHAR follow the same date format.
CREATE OR REPLACE FUNCTION vorex.set_nls_parameters()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('vorex.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('vorex.nls_numeric_characters', ',.', false);
  PERFORM set_config('vorex.nls_language', 'BRAZILIAN PORTUGUESE', false);
  PERFORM set_config('vorex.nls_territory', 'BRAZIL', false);
  PERFORM set_config('orafce.nls_date_format', 'DD/MM/YYYY', false);
END
$$;

-- p = company code the session works for from now on (NULL clears it).
CREATE OR REPLACE FUNCTION vorex."pkg_vorex.set_empresa"(p numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('vorex.empresa', coalesce(p::text, ''), false);
END
$$;

-- The session's company; NULL when none was set.
CREATE OR REPLACE FUNCTION vorex."pkg_vorex.get_empresa"()
RETURNS numeric
LANGUAGE plpgsql
STABLE
AS $$
BEGIN
  RETURN nullif(current_setting('vorex.empresa', true), '')::numeric;
END
$$;

-- ===================================================================
-- Record rights of the session user: 1 denied; NULL when the user has no row
-- ===================================================================

CREATE OR REPLACE FUNCTION vorex."pkg_vorex.get_no_insert"()
RETURNS numeric
LANGUAGE plpgsql
STABLE
AS $$
BEGIN
  RETURN (SELECT p.no_insert FROM vorex.usuario_permissao p WHERE p.username = upper(session_user::text));
END
$$;

CREATE OR REPLACE FUNCTION vorex."pkg_vorex.get_no_update"()
RETURNS numeric
LANGUAGE plpgsql
STABLE
AS $$
BEGIN
  RETURN (SELECT p.no_update FROM vorex.usuario_permissao p WHERE p.username = upper(session_user::text));
END
$$;

CREATE OR REPLACE FUNCTION vorex."pkg_vorex.get_no_delete"()
RETURNS numeric
LANGUAGE plpgsql
STABLE
AS $$
BEGIN
  RETURN (SELECT p.no_delete FROM vorex.usuario_permissao p WHERE p.username = upper(session_user::text));
END
$$;

-- ===================================================================
-- Error messages
-- ===================================================================

-- p = raw error text. Gives the message of the matching pattern with the
-- lowest priority (then the lowest id); without a match, the raw text less
-- its leading "ORA-nnnnn: " code. PADRAO is matched as Oracle's LIKE:
-- case-sensitive, no escape character. An empty text is NULL, as in Oracle.
-- Runs with its owner's rights because the error dialog translates the
-- errors of a session whose role could not be enabled, too.
CREATE OR REPLACE FUNCTION vorex."pkg_erro.mensagem_erro"(p text)
RETURNS text
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v text := nullif(p, '');
BEGIN
  RETURN nullif((
    SELECT m.mensagem
      FROM (SELECT e.mensagem::text AS mensagem, e.prioridade, e.id_erro_mensagem
              FROM vorex.erro_mensagem e
             WHERE v LIKE e.padrao ESCAPE ''
            UNION ALL
            SELECT CASE WHEN substr(v, 1, 4) || substr(v, 10, 2) = 'ORA-: ' THEN substr(v, 12) ELSE v END,
                   999999999,
                   999999999) m
     ORDER BY m.prioridade, m.id_erro_mensagem
     LIMIT 1), '');
END
$$;

-- ===================================================================
-- Accounting inconsistencies (VOREX_FIS)
-- ===================================================================

-- Moves the session user's pending inconsistencies into the report table.
CREATE OR REPLACE FUNCTION vorex_fis."pkg_inconsistencia_contabil.grava_inconsistencia"()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  INSERT INTO vorex_fis.inconsistencia_contabilizacao
    (data, especie, documento, codigo_empresa, chave, descricao_erro, username)
  SELECT p.data, p.especie, p.documento, p.codigo_empresa, p.chave, p.descricao_erro, p.username
    FROM vorex_fis.inconsistencia_pendente p
   WHERE p.username = upper(session_user::text);
END
$$;

-- Clears the session user's pending inconsistencies once they were shown.
CREATE OR REPLACE FUNCTION vorex_fis."pkg_inconsistencia_contabil.zera_inconsistencia"()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  DELETE FROM vorex_fis.inconsistencia_pendente WHERE username = upper(session_user::text);
END
$$;

-- The online posting refuses an entry without both accounts; the error's
-- "CTB_ONLINE" makes the client list the pending inconsistencies. An empty
-- account is no account, as in Oracle.
CREATE OR REPLACE FUNCTION vorex_fis.trg_lancamento_contabil_online()
RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF nullif(NEW.conta_debito, '') IS NULL OR nullif(NEW.conta_credito, '') IS NULL THEN
    RAISE EXCEPTION USING
      MESSAGE = 'ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado pela contabilização online: há inconsistências pendentes.',
      ERRCODE = 'P0001';
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER trg_lancamento_contabil_online
BEFORE INSERT ON vorex_fis.lancamento_contabil
FOR EACH ROW EXECUTE FUNCTION vorex_fis.trg_lancamento_contabil_online();

-- ===================================================================
-- Ownership and grants
-- ===================================================================

-- The functions that run with their owner's rights belong to the owner of
-- the schema VOREX, whoever runs this file.
DO $$
DECLARE
  v_owner text := (SELECT n.nspowner::regrole::text FROM pg_catalog.pg_namespace n WHERE n.nspname = 'vorex');
BEGIN
  EXECUTE format('ALTER TABLE vorex.vx_role OWNER TO %s', v_owner);
  EXECUTE format('ALTER FUNCTION vorex.vx_enable_role(text, text) OWNER TO %s', v_owner);
  EXECUTE format('ALTER FUNCTION vorex.vx_enable_role_end(text) OWNER TO %s', v_owner);
  EXECUTE format('ALTER FUNCTION vorex.vx_set_role_hash(text, text) OWNER TO %s', v_owner);
  EXECUTE format('ALTER FUNCTION vorex."pkg_erro.mensagem_erro"(text) OWNER TO %s', v_owner);
END
$$;

-- Nothing of the application is open to every login, except the two doors
-- a session needs before its role is enabled: the password check and the
-- error texts (reaching them needs USAGE on the schema VOREX, which opens
-- nothing else by itself).
REVOKE ALL ON SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh FROM PUBLIC;
GRANT USAGE ON SCHEMA vorex TO PUBLIC;
GRANT EXECUTE ON FUNCTION vorex.vx_enable_role(text, text) TO PUBLIC;
GRANT EXECUTE ON FUNCTION vorex.vx_enable_role_end(text) TO PUBLIC;
GRANT EXECUTE ON FUNCTION vorex."pkg_erro.mensagem_erro"(text) TO PUBLIC;

GRANT USAGE ON SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh TO vorex_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh TO vorex_user;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh TO vorex_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, vorex_mat, vorex_rh TO vorex_user;
REVOKE ALL ON vorex.vx_role FROM vorex_user;
REVOKE ALL ON FUNCTION vorex.vx_set_role_hash(text, text) FROM vorex_user;
