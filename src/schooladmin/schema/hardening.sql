-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- What PostgreSQL lets every role do in a database and no pupil or teacher needs: watching the
-- others' sessions and the tables' counters, measuring tables, reading the transaction and WAL
-- counters, taking advisory locks (which fill the lock table that everyone's reads need) and
-- storing large objects (which no quota counts). These rights live in each database's own
-- catalogue, and a restore, a cluster upgrade or a new database gives them back to PUBLIC, so
-- every set-up applies this after the migrations, in their transaction, as a superuser.

DO $hardening$
DECLARE
    kinds text[];
    objects oid[];
    names text[];
    still_allowed text[] := '{}';
    item integer;
    attempt integer;
    usable boolean;
BEGIN
    -- Taken from the catalogue by name, since every major version adds or drops some of them.
    SELECT pg_catalog.array_agg(w.kind ORDER BY w.kind, w.name), pg_catalog.array_agg(w.object ORDER BY w.kind, w.name),
           pg_catalog.array_agg(w.name ORDER BY w.kind, w.name)
    INTO kinds, objects, names
    FROM (
        SELECT 'FUNCTION'::text AS kind, p.oid AS object,
               pg_catalog.format('%I.%I(%s)', n.nspname, p.proname, pg_catalog.pg_get_function_identity_arguments(p.oid))
                   AS name
        FROM pg_catalog.pg_proc AS p
        JOIN pg_catalog.pg_namespace AS n ON n.oid = p.pronamespace
        WHERE n.nspname = 'pg_catalog' AND (
            -- the statistics behind the pg_stat_* views, resets and snapshots included
            p.proname LIKE 'pg\_stat\_%'
            -- sessions, their locks and what blocks them
            OR p.proname IN ('pg_lock_status', 'pg_blocking_pids', 'pg_safe_snapshot_blocking_pids',
                             'pg_isolation_test_session_is_blocked', 'pg_prepared_xact')
            OR p.proname LIKE 'pg\_%advisory%'
            -- sizes of relations, databases and tablespaces
            OR p.proname IN ('pg_relation_size', 'pg_total_relation_size', 'pg_table_size', 'pg_indexes_size',
                             'pg_database_size', 'pg_tablespace_size')
            -- the WAL's position and the counters of transactions, which grow with every upload
            OR p.proname IN ('pg_current_wal_lsn', 'pg_current_wal_insert_lsn', 'pg_current_wal_flush_lsn',
                             'pg_last_wal_receive_lsn', 'pg_last_wal_replay_lsn', 'pg_last_xact_replay_timestamp',
                             'pg_control_checkpoint', 'pg_control_system', 'pg_control_init', 'pg_control_recovery',
                             'txid_current', 'txid_current_if_assigned', 'txid_current_snapshot', 'txid_status',
                             'pg_current_xact_id', 'pg_current_xact_id_if_assigned', 'pg_current_snapshot',
                             'pg_xact_status', 'pg_xact_commit_timestamp', 'pg_xact_commit_timestamp_origin',
                             'pg_last_committed_xact', 'pg_get_multixact_members')
            -- age(xid) counts from the newest transaction; age() of a timestamp stays
            OR p.oid::pg_catalog.regprocedure::text IN ('age(xid)', 'mxid_age(xid)')
            -- large objects
            OR p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite'))
        UNION ALL
        SELECT 'TABLE', c.oid, pg_catalog.format('%I.%I', n.nspname, c.relname)
        FROM pg_catalog.pg_class AS c
        JOIN pg_catalog.pg_namespace AS n ON n.oid = c.relnamespace
        WHERE n.nspname = 'pg_catalog' AND c.relkind = 'v'
          AND (c.relname LIKE 'pg\_stat\_%' OR c.relname LIKE 'pg\_statio\_%'
               OR c.relname IN ('pg_locks', 'pg_prepared_xacts'))
    ) AS w;

    -- Only what a group may still use is revoked, so a set-up that changes nothing writes nothing;
    -- then it is looked at again. A role that may not revoke gets only a warning, and a right
    -- granted to another role the groups belong to stays: the set-up must not pretend to be done.
    FOR item IN 1 .. coalesce(pg_catalog.cardinality(names), 0) LOOP
        FOR attempt IN 1 .. 2 LOOP
            usable := CASE kinds[item]
                WHEN 'FUNCTION' THEN pg_catalog.has_function_privilege('quimbel_pupil', objects[item], 'EXECUTE')
                                  OR pg_catalog.has_function_privilege('quimbel_teacher', objects[item], 'EXECUTE')
                ELSE pg_catalog.has_table_privilege('quimbel_pupil', objects[item], 'SELECT')
                  OR pg_catalog.has_table_privilege('quimbel_teacher', objects[item], 'SELECT') END;
            EXIT WHEN NOT usable;
            IF attempt = 1 THEN
                EXECUTE pg_catalog.format('REVOKE ALL ON %s %s FROM PUBLIC, quimbel_pupil, quimbel_teacher',
                                          kinds[item], names[item]);
            ELSE
                still_allowed := still_allowed || names[item];
            END IF;
        END LOOP;
    END LOOP;
    IF pg_catalog.cardinality(still_allowed) > 0 THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = pg_catalog.format('Schülerinnen, Schüler und Lehrkräfte dürfen noch %s%s benutzen; nur ein '
                                        'Superuser kann es ihnen nehmen, und keine andere ihrer Rollen darf es haben', still_allowed[1],
                                        CASE WHEN pg_catalog.cardinality(still_allowed) > 1 THEN
                                            pg_catalog.format(' und %s weitere', pg_catalog.cardinality(still_allowed) - 1)
                                        ELSE '' END);
    END IF;
END
$hardening$;

-- One statement's sort or hash may spill to temporary files without bound; a superuser setting
-- holds every session of the database, and no pupil can raise it. A value the school has set for
-- the database itself stays.
DO $temporary_files$
BEGIN
    IF NOT EXISTS (
        SELECT FROM pg_catalog.pg_db_role_setting AS s
        JOIN pg_catalog.pg_database AS d ON d.oid = s.setdatabase
        CROSS JOIN LATERAL pg_catalog.unnest(s.setconfig) AS c (setting)
        WHERE d.datname = pg_catalog.current_database() AND s.setrole = 0 AND c.setting LIKE 'temp\_file\_limit=%')
    THEN
        EXECUTE pg_catalog.format('ALTER DATABASE %I SET temp_file_limit = %L', pg_catalog.current_database(), '256MB');
    END IF;
END
$temporary_files$;
