/* Declarations on the line of a brace, several on one line. */
struct st_d { unsigned char A1; unsigned char A2;
    union { unsigned char BYTE; struct { unsigned char F:1; unsigned char G:7; } BIT; } R;
    unsigned char X; unsigned char Y; unsigned short Z;
    unsigned char P[2]; unsigned char Q; };
#define DL (*(volatile struct st_d *)0xFFFFE200)
