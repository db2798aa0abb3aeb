#ifndef PROTOCOLPEERPROGRAM_H
#define PROTOCOLPEERPROGRAM_H

// A display as a child process of a test binary, for the end-to-end message tests:
//   <test> --protocol-peer KIND AREA ID HOST
// A transport, a message layer and a display store. HOST becomes the process's host name.
// Output lines: "ready", "new K A I", "start SEC K A I", "results N K A I NR PLACE RESULT OOC ...".
// A clock start goes back to its sender with one second more; the store asks the sender of a
// result list for the starters it does not know.
class ProtocolPeerProgram
{
public:
    static bool wanted(int argc, char** argv);
    static int run(int argc, char** argv);
};

#endif
