#ifndef NETPEERPROGRAM_H
#define NETPEERPROGRAM_H

// The peer side of the multi-host network tests, run as a child process of the test binary:
//   <test> --net-peer KIND AREA ID HOST     a transport; prints its events, takes commands on stdin
//   <test> --net-silent KIND AREA ID HOST   announces itself on the network but never acknowledges
// HOST becomes the process's host name (in a UTS namespace of its own).
// Output lines: "ready", "new K A I HOST", "lost K A I HOST", "data K A I TEXT", "queued SEQ",
// "txok SEQ", "txfail SEQ REASON", "warn TEXT", "addr ok|refused", "rescanned", "heard SEQ COUNTER MS" (silent).
// Commands: "send K A I TEXT", "addr K A I", "ping", "rescan" (the interfaces now), "quit".
class NetPeerProgram
{
public:
    static bool wanted(int argc, char** argv);
    static int run(int argc, char** argv);
};

#endif
