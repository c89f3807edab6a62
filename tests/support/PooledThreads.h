#pragma once

// Qt's raster painting hands large fills to a pool of threads of its own, named
// "Thread (pooled)". It ends them as the application goes but does not wait until they are
// gone: a process that exits while one still tears down has LeakSanitizer report that
// thread's data. Call at the start of main, before any painting: once main has returned
// and Qt has ended the pool, the exit waits until no such thread is left, for a few
// seconds at most.
void AwaitPooledThreadsAtExit();
