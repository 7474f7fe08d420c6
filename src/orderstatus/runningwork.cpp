/*
 * Closes a piece of running work by hand. The typed hour and minute are checked through
 * typedClockTime, then an exit movement is written and the employee's day is rebuilt in one
 * transaction.
 */
#include "orderstatus/runningwork.h"

#include "orderstatus/movementnumber.h"

namespace orderstatus {

namespace {

RunningWorkResult refuse(RunningWorkResult::Box box) {
    RunningWorkResult r;
    r.message = QStringLiteral("Controllare la validita' dei dati inseriti");
    r.focus = box;
    return r;
}

}  // namespace

RunningWorkResult closeRunningWork(data::Database& db, const RunningWorkExit& exit) {
    // The hour problem is tested first, so when both boxes are wrong the focus goes to the hour.
    const TypedClock clock = typedClockTime(exit.hour, exit.minute);
    if (clock.problem == TypedClock::Problem::Hour) return refuse(RunningWorkResult::Box::Hour);
    if (clock.problem == TypedClock::Problem::Minute) return refuse(RunningWorkResult::Box::Minute);

    NewMovement movement;
    movement.day = exit.day;
    movement.employee = exit.employee;
    movement.hour = clock.hour;
    movement.minute = clock.minute;
    // Reason 2 is the exit movement described in the header.
    movement.reason = 2;
    movement.order = exit.order;

    RunningWorkResult r;
    data::Transaction transaction(db);
    r.exitProgr = MovementNumbering(db).write(movement);
    // The scope is only the employee and day, not exit.order, so all of that day's rows are
    // rebuilt.
    r.hours = calculation::RicalcoloOreLavoro(
        db, calculation::Scope::employeeDay(exit.employee, exit.day));
    transaction.commit();
    r.done = true;
    return r;
}

}  // namespace orderstatus
