// The consumer's own utils.h: tris's headers must not hide it, nor it them.
#ifndef CONSUMER_UTILS_H
#define CONSUMER_UTILS_H

inline bool consumerUtilsSeen() { return true; }

#endif  // CONSUMER_UTILS_H
