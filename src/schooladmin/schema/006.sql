-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- No pupil's row can blind or steer a teacher's view of the class any more: an entry's percentage
-- and grade are the ones the scoreboard gives for its counts, the class's figures count as the
-- class view counts, the server dates an entry from the future itself, and the daily limit refuses
-- before it writes. A class's entries are found by the class they were made in, so entries a
-- teacher may not read cost that teacher nothing. Every existing entry is kept as it is. Runs in
-- the migration's transaction, after 005.

-- The scoreboard's rule: the answers are the total plus the four wrong counts, 100 times the total
-- over them, both taken in 32 bits with wrap-around, the division in reals, 0 without answers; the
-- grade is that of the highest threshold reached. Written out here rather than through a function,
-- which every pupil would need the right to call. Rows from before keep what the old checks
-- allowed; the teachers' functions below do not rely on them.
ALTER TABLE quimbel.entries
    ADD CONSTRAINT entries_percentage_scored CHECK (percentage = CASE
        WHEN (total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4) % 4294967296 = 0 THEN 0
        ELSE ((((total::bigint * 100 + 2147483648) % 4294967296 + 4294967296) % 4294967296) - 2147483648)::double precision
            / ((((total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4 + 2147483648) % 4294967296 + 4294967296)
                % 4294967296) - 2147483648)::double precision
        END) NOT VALID,
    ADD CONSTRAINT entries_grade_scored CHECK (grade = CASE
        WHEN percentage >= 95 THEN 'sehr gut' WHEN percentage >= 90 THEN 'sehr gut-'
        WHEN percentage >= 85 THEN 'gut+' WHEN percentage >= 80 THEN 'gut' WHEN percentage >= 75 THEN 'gut-'
        WHEN percentage >= 70 THEN 'befriedigend+' WHEN percentage >= 65 THEN 'befriedigend'
        WHEN percentage >= 60 THEN 'befriedigend-' WHEN percentage >= 55 THEN 'ausreichend+'
        WHEN percentage >= 50 THEN 'ausreichend' WHEN percentage >= 45 THEN 'ausreichend-'
        WHEN percentage >= 36 THEN 'mangelhaft+' WHEN percentage >= 28 THEN 'mangelhaft'
        WHEN percentage >= 20 THEN 'mangelhaft-' ELSE 'ungenügend' END) NOT VALID;

SET LOCAL ROLE quimbel_owner;

-- The same percentage for the teachers' functions, from the counts of any row, old ones
-- included: at most 2^31 in size, so no sum of them overflows. A body of the standard form, bound
-- when it is made and taken into the calling statement by the planner.
CREATE FUNCTION quimbel.scored_percentage(total integer, wrong_1 integer, wrong_2 integer, wrong_3 integer,
                                          wrong_4 integer)
    RETURNS double precision
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN CASE
        WHEN (total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4) % 4294967296 = 0 THEN 0
        ELSE ((((total::bigint * 100 + 2147483648) % 4294967296 + 4294967296) % 4294967296) - 2147483648)::double precision
            / ((((total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4 + 2147483648) % 4294967296 + 4294967296)
                % 4294967296) - 2147483648)::double precision
        END;
REVOKE EXECUTE ON FUNCTION quimbel.scored_percentage(integer, integer, integer, integer, integer) FROM PUBLIC;

-- A trainer whose clock runs ahead would date an entry into the days to come, where it shows as
-- the last practice and stays out of the four weeks. A moment more than five minutes after the
-- server's is the server's moment instead; the entry is never refused for it, or it would wait on
-- the pupil's computer for ever. An administrator restoring entries keeps their moments.
CREATE FUNCTION quimbel.note_entry_moment() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        IF NEW.pupil = SESSION_USER AND NEW.saved_at > pg_catalog.now() + interval '5 minutes' THEN
            NEW.saved_at := pg_catalog.now();
        END IF;
        RETURN NEW;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.note_entry_moment() FROM PUBLIC;
CREATE TRIGGER entries_saved_at_noted BEFORE INSERT ON quimbel.entries
    FOR EACH ROW EXECUTE FUNCTION quimbel.note_entry_moment();

-- The daily limit now counts before each row is written, so a statement it refuses has written
-- at most what the day still allowed. A row whose key is stored already is a resend that ON
-- CONFLICT keeps once (or the key refuses) and is not counted; the same entry sent by two
-- sessions at the same moment may count twice, which only brings the limit nearer.
DROP TRIGGER entries_daily_limit ON quimbel.entries;
CREATE OR REPLACE FUNCTION quimbel.count_daily_entry() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    DECLARE
        daily_limit constant integer := 2000;
        today constant date := (NEW.received_at AT TIME ZONE 'UTC')::date;
        counted integer;
    BEGIN
        IF NEW.pupil IS DISTINCT FROM SESSION_USER THEN
            RETURN NEW;
        END IF;
        PERFORM FROM quimbel.entries AS e WHERE e.pupil = NEW.pupil AND e.id = NEW.id;
        IF FOUND THEN
            RETURN NEW;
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
        RETURN NEW;
    END
    $body$;
CREATE TRIGGER entries_daily_limit BEFORE INSERT ON quimbel.entries
    FOR EACH ROW EXECUTE FUNCTION quimbel.count_daily_entry();

RESET ROLE;

-- One index for a class's entries, pupil by pupil in time order, carrying what the class table
-- sums up: a pupil's entries from another class lie elsewhere in it and are never walked. It
-- takes the place of the three indexes on the class, on the pupil and class, and on the pupil and
-- time; the entries' key still finds a pupil's entries.
CREATE INDEX entries_class_pupil_saved_at ON quimbel.entries (made_in_class, pupil, saved_at, id)
    INCLUDE (right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, wrong_4, total);
DROP INDEX quimbel.entries_made_in_class, quimbel.entries_pupil_class_saved_at, quimbel.entries_pupil_saved_at;

SET LOCAL ROLE quimbel_owner;

-- As in 005, with three changes. The sums follow the class view's own rule: negative counts add
-- nothing, and the percentage is the scoreboard's for the entry's counts, which is the stored one
-- for every entry the checks above took. Each of the teacher's classes is read through the index
-- above: the trend takes the last eight of each and then the last eight of those.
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
            SELECT count(*) AS recent_count,
                   coalesce(sum(quimbel.scored_percentage(e.total, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4)
                                ORDER BY e.saved_at, e.id), 0) AS recent_sum,
                   coalesce(sum(greatest(e.right_1, 0)), 0) AS right_1, coalesce(sum(greatest(e.right_2, 0)), 0) AS right_2,
                   coalesce(sum(greatest(e.right_3, 0)), 0) AS right_3, coalesce(sum(greatest(e.right_4, 0)), 0) AS right_4,
                   coalesce(sum(greatest(e.wrong_1, 0)), 0) AS wrong_1, coalesce(sum(greatest(e.wrong_2, 0)), 0) AS wrong_2,
                   coalesce(sum(greatest(e.wrong_3, 0)), 0) AS wrong_3, coalesce(sum(greatest(e.wrong_4, 0)), 0) AS wrong_4
            FROM quimbel.entries AS e
            WHERE e.made_in_class = ANY (b.taught) AND e.pupil = p.login
              AND e.saved_at >= b.since AND e.saved_at < b.until
              AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
        ) AS r
        CROSS JOIN LATERAL (
            SELECT array_agg(l.percentage ORDER BY l.saved_at, l.id) AS percentages
            FROM (
                SELECT k.percentage, k.saved_at, k.id
                FROM unnest(b.taught) AS m (class_name)
                CROSS JOIN LATERAL (
                    SELECT quimbel.scored_percentage(e.total, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4) AS percentage,
                           e.saved_at, e.id
                    FROM quimbel.entries AS e
                    WHERE e.made_in_class = m.class_name AND e.pupil = p.login
                      AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
                    ORDER BY e.saved_at DESC, e.id DESC
                    LIMIT 8
                ) AS k
                ORDER BY k.saved_at DESC, k.id DESC
                LIMIT 8
            ) AS l
        ) AS t
        ORDER BY p.display_name, p.login
    $body$;

RESET ROLE;
