#pragma once
// The task codes the slide-show task thread understands. The constructor of
// CPowerPointMgr posts PPT_TASK_INIT; the controller posts start, previous,
// next and exit; uninit ends the automation when the manager goes.
enum PPTTask : unsigned {
    PPT_TASK_NONE = 0,
    PPT_TASK_INIT = 1,       // COM on the task thread (multithreaded apartment), both drivers
    PPT_TASK_START_SHOW = 2, // run the slide show of the active presentation
    PPT_TASK_FIRST = 3,      // first slide of the running show
    PPT_TASK_PREVIOUS = 4,   // previous slide
    PPT_TASK_NEXT = 5,       // next slide
    PPT_TASK_LAST = 6,       // last slide
    PPT_TASK_EXIT = 7,       // end the running show
    PPT_TASK_UNINIT = 8,     // release both drivers' objects, end COM on the task thread
};
