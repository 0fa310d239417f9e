#pragma once

// Makes SIGINT and SIGTERM end the event loop cleanly instead of killing the process mid-write. A
// quit that has not ended the process 1.5 s after it was asked for ends it there and then, even with
// the GUI thread or a worker stuck on another program.
void quitOnTerminationSignals();

// Called once the event loop has returned `status`: starts that last delay for any quit, then waits
// for the tasks of the shared pool, which use the platform objects main() is about to destroy. A
// task stuck on another program ends the process at once, since those objects cannot go from under it.
int finishQuitting(int status);
