-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- How many entries each pupil made in each class, and the newest of them, kept beside the entries
-- by the entries' own triggers: the class table shows every pupil's count of all time, which
-- counted from the entries costs a look at every entry the class ever made. The index on (pupil,
-- saved_at) carries what the class table sums up. Nothing else changes; every existing entry is
-- counted in. Runs in the migration's transaction, after 004.

SET LOCAL ROLE quimbel_owner;

-- Only the owner's triggers and the teachers' functions touch it; no login has a right on it.
-- An entry without a class (its pupil was in none) is read by no teacher and is not counted.
-- A row of 0 lives only inside the transaction that recounts its pupil and class.
CREATE TABLE quimbel.entry_counts (
    pupil text NOT NULL,
    made_in_class text NOT NULL,
    entry_count bigint NOT NULL CHECK (entry_count >= 0),
    last_saved timestamptz,
    PRIMARY KEY (pupil, made_in_class)
);
REVOKE ALL ON quimbel.entry_counts FROM PUBLIC;
-- As with the entries: the owner's triggers count for any pupil (a renamed login, a corrected
-- entry), and its functions read only inside the teachers' functions.
ALTER TABLE quimbel.entry_counts ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.entry_counts FORCE ROW LEVEL SECURITY;
CREATE POLICY owner_keeps_counts ON quimbel.entry_counts TO quimbel_owner USING (true) WITH CHECK (true);

-- New entries add to their pupil's and class's count, once for each statement (a restore loads
-- many at once). Sessions of the same pupil meet at the row and each adds its own entries,
-- whatever order they commit in; an entry sent again and kept once by ON CONFLICT is not among
-- the statement's new rows and is not counted again.
CREATE FUNCTION quimbel.count_new_entries() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        INSERT INTO quimbel.entry_counts AS c (pupil, made_in_class, entry_count, last_saved)
            SELECT n.pupil, n.made_in_class, count(*), max(n.saved_at)
            FROM new_entries AS n
            WHERE n.made_in_class IS NOT NULL
            GROUP BY n.pupil, n.made_in_class
            ORDER BY n.pupil, n.made_in_class
            ON CONFLICT (pupil, made_in_class) DO UPDATE
            SET entry_count = c.entry_count + EXCLUDED.entry_count,
                last_saved = greatest(c.last_saved, EXCLUDED.last_saved);
        RETURN NULL;
    END
    $body$;

-- Entries changed or taken away (an administrator's correction, a login or a class renamed
-- through the keys' cascades): each pupil and class the statement touched is counted again, in
-- one order, so two such statements cannot wait for each other.
-- Called only by the trigger below, with the owner's rights the trigger already has.
CREATE FUNCTION quimbel.recount_entries_of(counted_pupil text, counted_class text) RETURNS void
    LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp
    AS $body$
    DECLARE
        counted bigint;
        newest timestamptz;
    BEGIN
        -- The count's row is taken first and the entries counted after, in a statement of its
        -- own: it then sees every entry another session committed while this one waited.
        INSERT INTO quimbel.entry_counts (pupil, made_in_class, entry_count)
            VALUES (counted_pupil, counted_class, 0) ON CONFLICT DO NOTHING;
        PERFORM FROM quimbel.entry_counts AS c
            WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class FOR UPDATE;
        SELECT count(*), max(e.saved_at) INTO counted, newest FROM quimbel.entries AS e
            WHERE e.pupil = counted_pupil AND e.made_in_class = counted_class;
        IF counted = 0 THEN
            DELETE FROM quimbel.entry_counts AS c WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class;
        ELSE
            UPDATE quimbel.entry_counts AS c SET entry_count = counted, last_saved = newest
                WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class;
        END IF;
    END
    $body$;

CREATE FUNCTION quimbel.recount_changed_entries() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        -- A statement that deletes has no rows after it.
        IF TG_OP = 'UPDATE' THEN
            PERFORM quimbel.recount_entries_of(k.pupil, k.made_in_class)
            FROM (SELECT o.pupil, o.made_in_class FROM changed_before AS o
                  UNION SELECT n.pupil, n.made_in_class FROM changed_after AS n ORDER BY 1, 2) AS k
            WHERE k.made_in_class IS NOT NULL;
        ELSE
            PERFORM quimbel.recount_entries_of(k.pupil, k.made_in_class)
            FROM (SELECT DISTINCT o.pupil, o.made_in_class FROM changed_before AS o ORDER BY 1, 2) AS k
            WHERE k.made_in_class IS NOT NULL;
        END IF;
        RETURN NULL;
    END
    $body$;

CREATE FUNCTION quimbel.forget_entry_counts() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        DELETE FROM quimbel.entry_counts;
        RETURN NULL;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.count_new_entries(), quimbel.recount_entries_of(text, text),
    quimbel.recount_changed_entries(), quimbel.forget_entry_counts() FROM PUBLIC;

-- Made before the counting below: the triggers' lock keeps every writer out until the migration
-- commits, so no entry is counted twice or missed.
CREATE TRIGGER entries_counted AFTER INSERT ON quimbel.entries
    REFERENCING NEW TABLE AS new_entries
    FOR EACH STATEMENT EXECUTE FUNCTION quimbel.count_new_entries();
CREATE TRIGGER entries_recounted_after_update AFTER UPDATE ON quimbel.entries
    REFERENCING OLD TABLE AS changed_before NEW TABLE AS changed_after
    FOR EACH STATEMENT EXECUTE FUNCTION quimbel.recount_changed_entries();
CREATE TRIGGER entries_recounted_after_delete AFTER DELETE ON quimbel.entries
    REFERENCING OLD TABLE AS changed_before
    FOR EACH STATEMENT EXECUTE FUNCTION quimbel.recount_changed_entries();
CREATE TRIGGER entries_counts_forgotten AFTER TRUNCATE ON quimbel.entries
    FOR EACH STATEMENT EXECUTE FUNCTION quimbel.forget_entry_counts();

INSERT INTO quimbel.entry_counts (pupil, made_in_class, entry_count, last_saved)
    SELECT e.pupil, e.made_in_class, count(*), max(e.saved_at)
    FROM quimbel.entries AS e
    WHERE e.made_in_class IS NOT NULL
    GROUP BY e.pupil, e.made_in_class;

-- The four weeks' sums and the trend read a pupil's recent entries in time order; with what they
-- sum up kept in the index, they read it alone instead of one table page for nearly every entry
-- (a class's entries lie spread over the table, as they arrive from many trainers at once).
DROP INDEX quimbel.entries_pupil_saved_at;
CREATE INDEX entries_pupil_saved_at ON quimbel.entries (pupil, saved_at)
    INCLUDE (made_in_class, id, percentage, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, wrong_4, total);

-- As in 004, but a pupil's count of all time and last moment come from the counts: per pupil
-- one row for each of the teacher's classes instead of every entry; the rest from the index above.
CREATE OR REPLACE FUNCTION quimbel.class_figures(wanted_class text, since_ms bigint, until_ms bigint)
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
                   timestamptz 'epoch' + until_ms * interval '1 millisecond' + interval '500 microseconds' AS until,
                   ARRAY(SELECT m.class_name FROM quimbel.teacher_classes AS m WHERE m.teacher = SESSION_USER) AS taught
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
            SELECT coalesce(sum(n.entry_count), 0)::bigint AS entry_count, max(n.last_saved) AS last_saved
            FROM quimbel.entry_counts AS n
            WHERE n.pupil = p.login AND n.made_in_class = ANY (b.taught)
        ) AS a
        CROSS JOIN LATERAL (
            SELECT count(*) AS recent_count, coalesce(sum(e.percentage ORDER BY e.saved_at, e.id), 0) AS recent_sum,
                   coalesce(sum(e.right_1), 0) AS right_1, coalesce(sum(e.right_2), 0) AS right_2,
                   coalesce(sum(e.right_3), 0) AS right_3, coalesce(sum(e.right_4), 0) AS right_4,
                   coalesce(sum(e.wrong_1), 0) AS wrong_1, coalesce(sum(e.wrong_2), 0) AS wrong_2,
                   coalesce(sum(e.wrong_3), 0) AS wrong_3, coalesce(sum(e.wrong_4), 0) AS wrong_4
            FROM quimbel.entries AS e
            WHERE e.pupil = p.login AND e.made_in_class = ANY (b.taught)
              AND e.saved_at >= b.since AND e.saved_at < b.until
              AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
        ) AS r
        CROSS JOIN LATERAL (
            SELECT array_agg(l.percentage ORDER BY l.saved_at, l.id) AS percentages
            FROM (
                SELECT e.percentage, e.saved_at, e.id
                FROM quimbel.entries AS e
                WHERE e.pupil = p.login AND e.made_in_class = ANY (b.taught)
                  AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
                ORDER BY e.saved_at DESC, e.id DESC
                LIMIT 8
            ) AS l
        ) AS t
        ORDER BY p.display_name, p.login
    $body$;

RESET ROLE;
