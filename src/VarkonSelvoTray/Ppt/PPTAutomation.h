#pragma once
// IPPTAutomation: what the slide-show controller needs of the automation:
// posting a task and reading the presentation state. CPowerPointMgr is the
// one implementation of the program; tests hand the controller a scripted
// one.
//
// Threads: PostTask comes from the controller's callers (the UI thread);
// the two reads come from the controller's status thread, which has joined
// COM's multithreaded apartment before its first read.
class IPPTAutomation {
public:
    // Locks the task queue, posts `task` (PPTTask), unlocks and wakes the task thread.
    virtual void PostTask(unsigned task) = 0;
    // Whether a program has an active presentation.
    virtual bool HavePresentation() = 0;
    // Whether a slide show runs, the slide count of the active presentation
    // and the slide the show is on (0 when none), each read under the
    // programs' lock.
    virtual void ReadShowState(bool& onPlay, int& totalPages, int& curPage) = 0;

protected:
    ~IPPTAutomation() = default;
};
