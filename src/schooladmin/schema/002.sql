-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- The teachers' policies name the pupils they may read as an array rather than a subquery: the
-- planner then looks a class's entries up through the index on (pupil, saved_at) instead of
-- reading every entry of the school and filtering. Who may read what stays exactly as before.
-- Runs in the migration's transaction, after 001.

SET LOCAL ROLE quimbel_owner;

ALTER POLICY teacher_reads_class ON quimbel.pupils
    USING (login = ANY (ARRAY(SELECT quimbel.taught_pupils())));
ALTER POLICY teacher_reads_class ON quimbel.entries
    USING (pupil = ANY (ARRAY(SELECT quimbel.taught_pupils())));

RESET ROLE;
