#pragma once

// Makes SIGINT and SIGTERM end the event loop cleanly instead of killing the process mid-write.
void quitOnTerminationSignals();
