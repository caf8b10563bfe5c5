/* A plain member and a bit field of another type share a unit where the compiler lets them. */
struct st_sci {
    unsigned short ODR;
    unsigned long CHR:8;
    unsigned char TAIL;
};
struct st_p {
    unsigned short X:7;
    unsigned char Y[1];
    unsigned char Z;
};
#define SCI (*(volatile struct st_sci *)0xFF50)
#define P (*(volatile struct st_p *)0xFF60)
