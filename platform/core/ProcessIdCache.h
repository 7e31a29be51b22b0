#pragma once
// The process id, kept after the first system call. The GL dispatch library checks for a fork
// with getpid on every GLX call and every GL function lookup (some 16 000 system calls before the
// first slices are shown, each of them costly on a virtual machine); the program answers getpid
// from here (see app/ProcessIdRoute.cpp).
//
// The id is taken by Initialise, in main before any other thread runs, and taken again in the
// child of every fork (a pthread_atfork handler). Until Initialise, and in a child made without
// the handlers (vfork, a raw clone) that has not called exec, Get asks the kernel or answers the
// parent's id: such a child calls only exec, as posix_spawn and QProcess do.
#include <sys/types.h>

namespace plat::process_id {

/// Takes the id and installs the fork handler; once per process, later calls do nothing.
void Initialise();

/// The process id: kept once Initialise has run, from the kernel before.
pid_t Get();

}  // namespace plat::process_id
