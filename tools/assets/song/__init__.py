"""The intro's module, composed: instruments, score and the file."""
