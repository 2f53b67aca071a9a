// Waits until the prefix's server ends it. While a program runs in the prefix, its system processes
// stay up, as in a user's session, and each page need not start them again.
setTimeout(function wait() { setTimeout(wait, 60000); }, 0);
