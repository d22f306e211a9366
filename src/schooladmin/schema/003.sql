-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Every entry the trainer can record is taken, none can be suppressed by another pupil, and
-- nobody reads a table directly any more: pupils only insert, teachers read through functions
-- that decide by the session's login, so no plan, estimate or statistic shows other rows.
-- Every existing entry is kept as it is. Runs in the migration's transaction, after 002.

-- Logins are the cluster's, not the owner's: every existing login of the groups gets the limit
-- the import gives new ones (see classimport.cpp), unless the school has set one itself.
DO $limits$
DECLARE
    login text;
BEGIN
    FOR login IN
        SELECT r.rolname FROM pg_catalog.pg_roles AS r
        JOIN pg_catalog.pg_auth_members AS m ON m.member = r.oid
        JOIN pg_catalog.pg_roles AS g ON g.oid = m.roleid
        WHERE g.rolname IN ('quimbel_pupil', 'quimbel_teacher') AND r.rolcanlogin AND r.rolconnlimit = -1
        ORDER BY r.rolname
    LOOP
        -- Another session may change or drop the same login meanwhile: its row is taken first, and
        -- a login that is gone, or got a limit, is left alone.
        PERFORM FROM pg_catalog.pg_authid WHERE rolname = login AND rolconnlimit = -1 FOR UPDATE;
        IF FOUND THEN
            EXECUTE pg_catalog.format('ALTER ROLE %I CONNECTION LIMIT 4', login);
        END IF;
    END LOOP;
END
$limits$;

-- Other sessions' statements and addresses in pg_stat_activity stay hidden only from roles
-- outside pg_read_all_stats.
DO $statistics$
DECLARE
    group_name text;
BEGIN
    FOREACH group_name IN ARRAY ARRAY['quimbel_pupil', 'quimbel_teacher'] LOOP
        IF pg_catalog.pg_has_role(group_name, 'pg_read_all_stats', 'MEMBER') THEN
            EXECUTE pg_catalog.format('REVOKE pg_read_all_stats FROM %I', group_name);
        END IF;
    END LOOP;
END
$statistics$;

-- No direct reading: SELECT lets EXPLAIN ANALYZE count the rows the policies filter away, and
-- the planner's estimates and pg_stats show the whole table's figures.
REVOKE SELECT ON quimbel.classes, quimbel.pupils, quimbel.teachers, quimbel.teacher_classes, quimbel.entries,
    quimbel.schema_version FROM quimbel_pupil, quimbel_teacher;
REVOKE EXECUTE ON FUNCTION quimbel.taught_pupils() FROM quimbel_teacher;

SET LOCAL ROLE quimbel_owner;

DROP VIEW quimbel.class_entries;
DROP POLICY pupil_reads_self ON quimbel.pupils;
DROP POLICY teacher_reads_class ON quimbel.pupils;
DROP POLICY teacher_reads_self ON quimbel.teachers;
DROP POLICY teacher_reads_own ON quimbel.teacher_classes;
DROP POLICY pupil_reads_own ON quimbel.entries;
DROP POLICY teacher_reads_class ON quimbel.entries;

-- An entry belongs to its pupil: the same id from another pupil is another entry, so nobody can
-- take an id first and nobody learns whether an id exists.
ALTER TABLE quimbel.entries DROP CONSTRAINT entries_pkey;
ALTER TABLE quimbel.entries ADD PRIMARY KEY (pupil, id);

-- The scoreboard's counts are 16-bit and may be negative (the slope check takes a right answer
-- away), its percentage follows from them. Rows from before keep what the old checks allowed;
-- the new checks hold for every row from now on.
ALTER TABLE quimbel.entries
    DROP CONSTRAINT entries_right_1_check, DROP CONSTRAINT entries_right_2_check,
    DROP CONSTRAINT entries_right_3_check, DROP CONSTRAINT entries_right_4_check,
    DROP CONSTRAINT entries_wrong_1_check, DROP CONSTRAINT entries_wrong_2_check,
    DROP CONSTRAINT entries_wrong_3_check, DROP CONSTRAINT entries_wrong_4_check,
    DROP CONSTRAINT entries_total_check, DROP CONSTRAINT entries_percentage_check;
ALTER TABLE quimbel.entries
    ADD CONSTRAINT entries_counts_16_bit CHECK (
        right_1 BETWEEN -32768 AND 32767 AND right_2 BETWEEN -32768 AND 32767
        AND right_3 BETWEEN -32768 AND 32767 AND right_4 BETWEEN -32768 AND 32767
        AND wrong_1 BETWEEN -32768 AND 32767 AND wrong_2 BETWEEN -32768 AND 32767
        AND wrong_3 BETWEEN -32768 AND 32767 AND wrong_4 BETWEEN -32768 AND 32767
        AND total BETWEEN -32768 AND 32767) NOT VALID,
    -- NaN sorts above infinity in PostgreSQL, so these bounds keep out every non-finite value.
    ADD CONSTRAINT entries_percentage_finite
        CHECK (percentage > '-Infinity'::double precision AND percentage < 'Infinity'::double precision),
    -- A trainer's clock may be a little ahead; an entry from before the trainer existed, or
    -- dated more than a day after it arrived, is no entry the trainer made.
    ADD CONSTRAINT entries_saved_at_plausible
        CHECK (saved_at >= '2000-01-01 00:00:00+00'::timestamptz AND saved_at <= received_at + interval '1 day')
        NOT VALID;

-- How many entries each pupil sent today (UTC), for the daily limit below; only the owner's
-- trigger touches it, for the pupil who is logged in.
CREATE TABLE quimbel.daily_entries (
    pupil text NOT NULL,
    day date NOT NULL,
    entries integer NOT NULL,
    PRIMARY KEY (pupil, day)
);
ALTER TABLE quimbel.daily_entries ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.daily_entries FORCE ROW LEVEL SECURITY;
CREATE POLICY owner_counts_session ON quimbel.daily_entries TO quimbel_owner
    USING (pupil = SESSION_USER) WITH CHECK (pupil = SESSION_USER);

-- Far above what a pupil grades in a day, and above a long offline backlog sent at once; it
-- bounds what one login can fill the disk with. The trainer tells Q8001 apart and waits a day.
-- Entries an administrator loads (a restore) are not a pupil's uploads and are not counted.
CREATE FUNCTION quimbel.count_daily_entry() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    DECLARE
        daily_limit constant integer := 2000;
        today constant date := (NEW.received_at AT TIME ZONE 'UTC')::date;
        counted integer;
    BEGIN
        IF NEW.pupil IS DISTINCT FROM SESSION_USER THEN
            RETURN NULL;
        END IF;
        INSERT INTO quimbel.daily_entries AS d (pupil, day, entries) VALUES (NEW.pupil, today, 1)
            ON CONFLICT (pupil, day) DO UPDATE SET entries = d.entries + 1
            RETURNING d.entries INTO counted;
        IF counted = 1 THEN
            DELETE FROM quimbel.daily_entries WHERE pupil = NEW.pupil AND day < today;
        END IF;
        IF counted > daily_limit THEN
            RAISE EXCEPTION USING ERRCODE = 'Q8001',
                MESSAGE = pg_catalog.format('Der Schulserver nimmt heute keine weiteren Einträge von %s an.', NEW.pupil),
                DETAIL = pg_catalog.format('Höchstens %s Einträge an einem Tag (UTC).', daily_limit);
        END IF;
        RETURN NULL;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.count_daily_entry() FROM PUBLIC;
-- After the row: an entry sent again and kept once by ON CONFLICT is not counted twice.
CREATE TRIGGER entries_daily_limit AFTER INSERT ON quimbel.entries
    FOR EACH ROW EXECUTE FUNCTION quimbel.count_daily_entry();

-- The owner reads entries only inside the teachers' functions below, each of which keeps to the
-- classes of the teacher who is logged in. A policy naming the taught pupils as well would make
-- every one of a class's index lookups search once for each of them.
CREATE POLICY owner_reads_for_teachers ON quimbel.entries FOR SELECT TO quimbel_owner USING (true);

-- The teacher's reading. Each function decides by the session's login; a class that is not the
-- teacher's gives the same empty answer as one that does not exist.
CREATE FUNCTION quimbel.my_classes() RETURNS TABLE (class_name text)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT t.class_name FROM quimbel.teacher_classes AS t WHERE t.teacher = SESSION_USER ORDER BY t.class_name
    $body$;

CREATE FUNCTION quimbel.class_pupils(wanted_class text) RETURNS TABLE (login text, display_name text)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.login, p.display_name
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        WHERE t.teacher = SESSION_USER AND t.class_name = wanted_class
        ORDER BY p.display_name, p.login
    $body$;

-- The columns of the former view class_entries. A class's entries are found pupil by pupil
-- through the index on (pupil, saved_at); unordered, since sorting a class costs more than
-- finding it.
CREATE FUNCTION quimbel.class_entries(wanted_class text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
               e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
               e.total, e.percentage, e.grade, e.received_at
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        JOIN quimbel.entries AS e ON e.pupil = p.login
        WHERE t.teacher = SESSION_USER AND t.class_name = wanted_class
    $body$;

-- One pupil's entries in time order, for a teacher who opens that pupil's history.
CREATE FUNCTION quimbel.pupil_entries(wanted_pupil text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
               e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
               e.total, e.percentage, e.grade, e.received_at
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        JOIN quimbel.entries AS e ON e.pupil = p.login
        WHERE t.teacher = SESSION_USER AND p.login = wanted_pupil
        ORDER BY e.saved_at, e.id
    $body$;

-- The class table's figures of every pupil of a class, summed up where the entries are, each
-- pupil's through the index on (pupil, saved_at). The four weeks run from `since_ms` to the moment
-- of reading, `until_ms` (both milliseconds since the epoch, as the class view reads moments): an
-- entry dated after the reading is not recent, whatever a pupil's clock said. An entry counts from
-- the millisecond its time rounds to. A grading without any answer (no points and no wrong answer,
-- counted in 32 bits as the scoreboard counts) is an entry, but gives nothing to the sums or the
-- trend. The last moment (none without an entry) is held within years 1 to 9999, so no stored
-- date can fail the read.
CREATE FUNCTION quimbel.class_figures(wanted_class text, since_ms bigint, until_ms bigint)
    RETURNS TABLE (login text, display_name text, entry_count bigint, last_saved_ms bigint,
                   recent_count bigint, recent_sum double precision,
                   right_1 bigint, right_2 bigint, right_3 bigint, right_4 bigint,
                   wrong_1 bigint, wrong_2 bigint, wrong_3 bigint, wrong_4 bigint,
                   percentages double precision[])
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        WITH bounds AS (
            SELECT timestamptz 'epoch' + since_ms * interval '1 millisecond' - interval '500 microseconds' AS since,
                   timestamptz 'epoch' + until_ms * interval '1 millisecond' + interval '500 microseconds' AS until
        )
        SELECT p.login, p.display_name, a.entry_count,
               CASE WHEN a.last_saved IS NOT NULL THEN
                   (extract(epoch FROM greatest(least(a.last_saved, timestamptz '9999-12-31 23:59:59+00'),
                                                timestamptz '0001-01-01 00:00:00+00')) * 1000)::bigint
               END,
               r.recent_count, r.recent_sum, r.right_1, r.right_2, r.right_3, r.right_4,
               r.wrong_1, r.wrong_2, r.wrong_3, r.wrong_4, t.percentages
        FROM bounds AS b
        JOIN quimbel.teacher_classes AS c ON c.teacher = SESSION_USER AND c.class_name = wanted_class
        JOIN quimbel.pupils AS p ON p.class_name = c.class_name
        CROSS JOIN LATERAL (
            SELECT count(*) AS entry_count, max(e.saved_at) AS last_saved
            FROM quimbel.entries AS e
            WHERE e.pupil = p.login
        ) AS a
        CROSS JOIN LATERAL (
            SELECT count(*) AS recent_count, coalesce(sum(e.percentage ORDER BY e.saved_at, e.id), 0) AS recent_sum,
                   coalesce(sum(e.right_1), 0) AS right_1, coalesce(sum(e.right_2), 0) AS right_2,
                   coalesce(sum(e.right_3), 0) AS right_3, coalesce(sum(e.right_4), 0) AS right_4,
                   coalesce(sum(e.wrong_1), 0) AS wrong_1, coalesce(sum(e.wrong_2), 0) AS wrong_2,
                   coalesce(sum(e.wrong_3), 0) AS wrong_3, coalesce(sum(e.wrong_4), 0) AS wrong_4
            FROM quimbel.entries AS e
            WHERE e.pupil = p.login AND e.saved_at >= b.since AND e.saved_at < b.until
              AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
        ) AS r
        CROSS JOIN LATERAL (
            SELECT array_agg(l.percentage ORDER BY l.saved_at, l.id) AS percentages
            FROM (
                SELECT e.percentage, e.saved_at, e.id
                FROM quimbel.entries AS e
                WHERE e.pupil = p.login
                  AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
                ORDER BY e.saved_at DESC, e.id DESC
                LIMIT 8
            ) AS l
        ) AS t
        ORDER BY p.display_name, p.login
    $body$;

REVOKE EXECUTE ON FUNCTION quimbel.my_classes(), quimbel.class_pupils(text), quimbel.class_entries(text),
    quimbel.pupil_entries(text), quimbel.class_figures(text, bigint, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION quimbel.my_classes(), quimbel.class_pupils(text), quimbel.class_entries(text),
    quimbel.pupil_entries(text), quimbel.class_figures(text, bigint, bigint) TO quimbel_teacher;

RESET ROLE;
