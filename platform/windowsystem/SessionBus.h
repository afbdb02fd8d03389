// The session's message bus.
#pragma once

// Connects to the session bus, or finds that there is none, as Qt's accessibility bridge does when
// the first control of the program gets its text; the bridge then finds the connection made
// instead of waiting for it (in a session without a bus, for the launch of one to fail).
void ConnectSessionBus();
