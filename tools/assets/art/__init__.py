"""The art of the intro's two pictures, drawn procedurally."""
